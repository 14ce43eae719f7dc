# The build graph's checks (tests/build_graph_check.py, run by ctest): no include circle between
# the files of one library, and no source compiled into two targets. For the second, configure
# writes every target's compiled sources to build-graph/sources.tsv, "target<TAB>source" a line.
# Included last, when every target is defined.

function(zv_collect_sources dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      # Generator expressions ($<TARGET_OBJECTS:...>) name other targets' objects, not sources.
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      string(APPEND ${out} "${target}\t${source}\n")
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zv_collect_sources(${subdir} ${out})
  endforeach()
  set(${out} "${${out}}" PARENT_SCOPE)
endfunction()

set(zv_target_sources "")
zv_collect_sources(${PROJECT_SOURCE_DIR} zv_target_sources)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/build-graph/sources.tsv CONTENT "${zv_target_sources}")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Build.NoIncludeCircleInALibrary
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py includes ${PROJECT_SOURCE_DIR})
add_test(NAME Build.NoSourceCompiledIntoTwoTargets
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py sources
          ${PROJECT_BINARY_DIR}/build-graph/sources.tsv)
