# Compiler settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra)

# A link item that could name a target must be one: a library that a
# configuration leaves out (the test doubles without tests) stops the
# configure instead of reaching the linker as "-l<name>". The system's
# libraries are linked through imported targets.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)
add_library(Dtm::dl INTERFACE IMPORTED GLOBAL)
if(CMAKE_DL_LIBS)
  set_target_properties(Dtm::dl PROPERTIES IMPORTED_LIBNAME "${CMAKE_DL_LIBS}")
endif()

# Every library is built position independent; nothing outside a library
# replaces one of its functions, so its own calls go straight to them and
# may be inlined instead of passing through the procedure linkage table.
add_compile_options(-fno-semantic-interposition)

# Date and time values travel as the bit patterns of subnormal doubles; they
# must survive every copy, so nothing may flush or reassociate floating point.
add_compile_options(-fno-fast-math)

if(DTM_SANITIZE)
  # Light optimisation and line tables only: the sanitizer build is the one CI
  # compiles from scratch, and its reports still name files and lines.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# A fuzz build (clang) gives every library the fuzzer's coverage, so that the
# fuzz targets link the libraries the tests use: CI's one instrumented build
# serves the tests and the fuzz targets. Only the targets' own objects get
# the fuzzer's main (fuzz/CMakeLists.txt).
if(DTM_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Build-time means for the builds from scratch that CI runs.
# Unity builds: a target whose sources are marked with dtm_unity_build()
# compiles them in batches, so the headers they share are read once a batch.
option(DTM_UNITY_BUILD "Compile the sources of the large libraries in batches" ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
function(dtm_unity_build)
  if(DTM_UNITY_BUILD)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()
# GoogleTest's headers precompiled once for every test program. Off by
# default under a compiler launcher (ccache), which does not cache sources
# that use a precompiled header unless told to be sloppy about it.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(dtm_pch_default OFF)
else()
  set(dtm_pch_default ON)
endif()
option(DTM_PRECOMPILED_HEADERS "Precompile GoogleTest's headers for the test programs" ${dtm_pch_default})
# One CTest test per GoogleTest case runs every case in a process of its own;
# starting a sanitized test program costs more than most cases, so the
# scripted builds register one test per program instead (its cases run in one
# process, and a failure's output names the case).
option(DTM_DISCOVER_TESTS "Register every GoogleTest case as a CTest test of its own" ON)
