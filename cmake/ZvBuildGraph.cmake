# The build graph's checks (tests/build_graph_check.py, run by ctest): no include circle between
# the files of one library, no source compiled into two targets, and no link or include between
# the toolkit and the programs or their hosts either way. For the last two, configure writes every target's
# compiled sources to build-graph/sources.tsv ("target<TAB>source" a line) and its direct links
# to build-graph/links.tsv. Included last, when every target is defined.

# Every target of `dir` and below: its compiled sources appended to `sources`, "target<TAB>source"
# a line; its directory and direct links, its own and those it passes on ($<LINK_ONLY:x> is x),
# to `links`, "target<TAB>directory<TAB>linked" a line (linked empty: the target itself).
function(zv_collect_graph dir sources links)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(linked "")
    foreach(property INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
      if(property STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(found ${target} ${property})
      if(found)
        list(APPEND linked ${found})
      endif()
    endforeach()
    list(TRANSFORM linked REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    list(REMOVE_DUPLICATES linked)
    file(RELATIVE_PATH made_in ${PROJECT_SOURCE_DIR} ${source_dir})
    foreach(link IN ITEMS "" LISTS linked)
      string(APPEND ${links} "${target}\t${made_in}\t${link}\n")
    endforeach()
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(target_sources ${target} SOURCES)
    foreach(source IN LISTS target_sources)
      # Generator expressions ($<TARGET_OBJECTS:...>) name other targets' objects, not sources.
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      string(APPEND ${sources} "${target}\t${source}\n")
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zv_collect_graph(${subdir} ${sources} ${links})
  endforeach()
  set(${sources} "${${sources}}" PARENT_SCOPE)
  set(${links} "${${links}}" PARENT_SCOPE)
endfunction()

set(zv_target_sources "")
set(zv_target_links "")
zv_collect_graph(${PROJECT_SOURCE_DIR} zv_target_sources zv_target_links)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/build-graph/sources.tsv CONTENT "${zv_target_sources}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/build-graph/links.tsv CONTENT "${zv_target_links}")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Build.NoIncludeCircleInALibrary
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py includes ${PROJECT_SOURCE_DIR})
add_test(NAME Build.ToolkitAndProgramsIncludeApart
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py crossings ${PROJECT_SOURCE_DIR})
add_test(NAME Build.NoSourceCompiledIntoTwoTargets
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py sources
          ${PROJECT_BINARY_DIR}/build-graph/sources.tsv)
add_test(NAME Build.ToolkitAndProgramsLinkApart
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py links
          ${PROJECT_BINARY_DIR}/build-graph/links.tsv)
# The check itself: each arrow it forbids, added to today's graph, fails it.
foreach(arrow "zv_launcher zvdat_lib" "zvdat_lib zv_reader" "zv_host_common zvdat_formats" "zvdat_formats zv_textreader" "zv_formats zv_host_common")
  string(REPLACE " " "To" name "${arrow}")
  separate_arguments(arrow)
  add_test(NAME Build.LinkCheckFails.${name}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/build_graph_check.py links
            ${PROJECT_BINARY_DIR}/build-graph/links.tsv --add ${arrow})
  list(GET arrow 0 from)
  set_tests_properties(Build.LinkCheckFails.${name} PROPERTIES PASS_REGULAR_EXPRESSION "(^|\n)${from} links ")
endforeach()
