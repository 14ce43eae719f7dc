# The web page (build-web/, emcmake cmake): the PC, the subsystems, both programs and the web
# host, linked into one WebAssembly module, and the static site around it. The adapter's ROM font
# and the sample issue come from the native build (build/), whose tools make them (and the icons).
set(ZV_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH "the native build that made the ROM font and ZV17.DAT")
set(ZV_ROM_FONT_CPP ${ZV_NATIVE_BUILD}/generated/rom_font.cpp)
set(ZV_ISSUE_DAT ${ZV_NATIVE_BUILD}/issue/ZV17.DAT)
set(ZV_NATIVE_MEMBERS ${ZV_NATIVE_BUILD}/issue/members)
set(ZV_ICONRENDER ${ZV_NATIVE_BUILD}/dist/zv_iconrender)  # the page's icons, as the desktop's
foreach(needed ${ZV_ROM_FONT_CPP} ${ZV_ISSUE_DAT} ${ZV_ICONRENDER})
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: build the native tree first (scripts/build.sh)")
  endif()
endforeach()

# The programs end through exceptions (Halt, the close request); no threads in the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_library(Threads::Threads INTERFACE IMPORTED)

include(cmake/ZvLibrary.cmake)
zv_add_program_layers()
add_subdirectory(src/formats)
add_subdirectory(src/host/web)
