# dtm_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest executable and registers its tests with CTest.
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
    target_link_libraries(dtm_gtest_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(dtm_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

function(dtm_add_gtest name)
  if(NOT DTM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(DTM_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM dtm_gtest_pch)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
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
