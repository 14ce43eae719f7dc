// The window host: SDL2 video, audio, keyboard and mouse realising the PC.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "host/host_options.h"
#include "pc/program.h"

namespace zv {

// Runs `entry` on `pc` in a window until it ends or the window is closed (the program then
// leaves as its exit button does). A script, if given, drives it in real time. On a failure
// to open the window or audio device, `error` says why and the program does not run.
ProgramResult RunInWindow(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine,
                          const WindowOptions& window, std::optional<Script> script, std::string& error, bool& ran);

// The sound devices by the names --audio-device takes; `error` set when SDL's sound does not start.
std::vector<std::string> ListSoundDevices(std::string& error);

}  // namespace zv
