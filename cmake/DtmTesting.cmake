# The sanitizer build compiles the test programs' own code without
# optimisation: it is compiled once and run once, so optimising it costs
# more than it saves. The libraries under test keep their level.
# Every test program compiles with the thread flag, not only those whose
# packages bring it (glib's flags do): they share one precompiled header,
# which clang refuses under a different thread flag.
# g++ 12 warns of std::string copies inlined into the test sources that
# take the standard headers from the precompiled header: libstdc++ copies a
# string into or out of its local buffer only when the string fits there,
# but the compiler, which knows the string to be longer, warns of that copy
# (-Warray-bounds, or with that off -Wstringop-overflow and
# -Wstringop-overread), as in GCC bug 109299. The same sources compile
# clean without the precompiled header, and the sanitizer build checks
# these programs' bounds as they run, so the three warnings are switched
# off for them alone.
function(dtm_test_code_options target)
  target_compile_options(${target} PRIVATE -pthread)
  if(DTM_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(DTM_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

if(DTM_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)

  # GoogleTest and GoogleMock headers, precompiled once and reused by every
  # test program (they are the heaviest headers of most test sources).
  if(DTM_PRECOMPILED_HEADERS)
    set(dtm_pch_source ${PROJECT_BINARY_DIR}/dtm_gtest_pch.cpp)
    file(CONFIGURE OUTPUT ${dtm_pch_source} CONTENT "int main() { return 0; }\n")
    add_executable(dtm_gtest_pch EXCLUDE_FROM_ALL ${dtm_pch_source})
    # Linked as every test program is (platform_base brings the thread
    # flag), so that the header is built with the flags of the programs
    # that use it: a header built with other flags is silently not used.
    target_link_libraries(dtm_gtest_pch PRIVATE platform_base GTest::gtest GTest::gmock)
    target_precompile_headers(dtm_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    dtm_test_code_options(dtm_gtest_pch)
  endif()
endif()

# dtm_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers its tests with CTest.
function(dtm_add_gtest name)
  if(NOT DTM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  dtm_test_code_options(${name})
  if(DTM_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM dtm_gtest_pch)
  endif()
  set(sanitizer_environment "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  if(DTM_DISCOVER_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${sanitizer_environment}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${sanitizer_environment}" TIMEOUT 1500)
  endif()
endfunction()

# dtm_add_test_module(<name> SOURCES <files...> LIBS <targets...>)
# A loadable module built the way a device library is: it shows only what it
# marks for export and keeps the static libraries it links to itself. Tests
# load it to check what another module of the process sees.
function(dtm_add_test_module name)
  if(NOT DTM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
endfunction()
