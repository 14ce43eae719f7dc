# The seam between programs and host, kept by the build.
#
# 1. Every source of the program libraries is compiled once more with src/pc/dos_program.h in
#    front of it (after the standard library, taken from a precompiled header), so a call that
#    bypasses the PC (printf, fopen, exit, time, rand, ...) fails the build. zv_tests depends on
#    it, so the usual test build runs it.
# 2. At configure time no program library may link a host library (SDL2, libpng, ncurses) or a
#    host or toolkit target, directly or through its dependencies.

set(zv_program_dirs rtl archive content gfx reader music textreader)
set(zv_program_libraries zv_rtl zv_archive zv_content zv_gfx zv_reader zv_music zv_textreader)

set(zv_seam_sources "")
foreach(dir IN LISTS zv_program_dirs)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    set(wrapper ${PROJECT_BINARY_DIR}/seam/${dir}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${wrapper} CONTENT
         "// Generated: ${dir}/${stem}.cpp behind the host-call poison.\n#include \"pc/dos_program.h\"\n#include \"${source}\"\n")
    list(APPEND zv_seam_sources ${wrapper})
  endforeach()
endforeach()

if(zv_seam_sources)
  add_library(zv_seam_check OBJECT ${zv_seam_sources})
  # Only the compile matters: no optimisation, no debug info.
  target_compile_options(zv_seam_check PRIVATE -O0 -g0)
  target_precompile_headers(zv_seam_check PRIVATE <bits/stdc++.h>)
  foreach(library IN LISTS zv_program_libraries)
    if(TARGET ${library})
      target_include_directories(zv_seam_check PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
      target_compile_definitions(zv_seam_check PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    endif()
  endforeach()
  target_include_directories(zv_seam_check PRIVATE ${PROJECT_SOURCE_DIR}/src)
  add_dependencies(zv_tests zv_seam_check)
endif()

# Walks the link dependencies of `target` and fails on a host library.
function(zv_check_no_host_link origin target)
  get_property(seen GLOBAL PROPERTY zv_seam_seen_${origin})
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY zv_seam_seen_${origin} ${target})
  set(links "")
  if(TARGET ${target})
    get_target_property(type ${target} TYPE)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "SDL|PNG|png|curses|tinfo|imagequant|^zv_host|^zvdat")
      message(FATAL_ERROR "${origin} links the host library ${link} (through ${target}): "
                          "programs reach the host only through the PC (src/pc).")
    endif()
    if(TARGET ${link})
      zv_check_no_host_link(${origin} ${link})
    endif()
  endforeach()
endfunction()

foreach(library IN LISTS zv_program_libraries ITEMS zv_pc zv_opl2)
  if(TARGET ${library})
    zv_check_no_host_link(${library} ${library})
  endif()
endforeach()
