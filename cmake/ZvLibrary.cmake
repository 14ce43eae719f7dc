# zv_library(NAME DEPS ... [PRIVATE_DEPS ...] [EXCEPT FILE.cpp ...]): one static library per
# directory, made of every .cpp in it but those EXCEPT names (what one build has no library for).
# New files join their library without touching CMake.
function(zv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCEPT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(TRANSFORM ARG_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  foreach(left_out IN LISTS ARG_EXCEPT)
    if(NOT left_out IN_LIST sources)
      message(FATAL_ERROR "zv_library(${name}): no ${left_out} to leave out")
    endif()
  endforeach()
  list(REMOVE_ITEM sources ${ARG_EXCEPT})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The PC and everything the programs are made of, in link order (pc <- rtl <- subsystems <-
# programs); every build of the readers, native or for the web, takes these same layers.
set(ZV_PROGRAM_LAYERS src/pc src/rtl src/archive src/content src/gfx src/music src/reader src/textreader)
macro(zv_add_program_layers)
  foreach(layer ${ZV_PROGRAM_LAYERS})
    add_subdirectory(${layer})
  endforeach()
endmacro()
