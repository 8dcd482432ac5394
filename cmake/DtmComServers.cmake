# dtm_add_com_server(<name> SOURCES <files...> [LIBS <targets...>])
# A loadable COM server module: exports DllGetClassObject and its kin
# (DTM_DEFINE_SERVER_EXPORTS) and nothing else, so that its classes, vtables
# and inline code never bind to another module's copies of the same headers
# (each module's objects must count in its own lock).
function(dtm_add_com_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform_com ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# dtm_add_classes_library(<name> SOURCES <files...> LIBS <targets...>)
# The static library of a server module's classes (or of code that several
# modules' classes share), which the module serves and tests, scenes and
# benchmarks link directly; LIBS are linked PUBLIC, and includes are taken
# from the project root. It is compiled as the module is, position
# independent with hidden symbols, so that its code stays the own code of
# each module or program it goes into.
function(dtm_add_classes_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
