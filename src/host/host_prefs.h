// The window host's preferences remembered between runs in host.conf: a short key=value file
// (scale, fullscreen, square-pixels, sound, volume, audio-device, and the window's last size and
// position). Options given on the command line override it and are written back, and so is the
// window as the user leaves it.
#pragma once
#include <filesystem>
#include <string>

#include "host/host_options.h"

namespace zv {

inline constexpr const char* kHostPrefsFile = "host.conf";

// The preferences in `path`. A missing file gives the defaults quietly; a damaged one (a line
// that is not a known key=value, a value out of range) gives the defaults and sets `warning`.
WindowOptions ReadHostPrefs(const std::filesystem::path& path, std::string& warning);
std::string FormatHostPrefs(const WindowOptions& window);
// Writes the file through a temporary beside it and a rename, creating its folder.
bool WriteHostPrefs(const std::filesystem::path& path, const WindowOptions& window, std::string& error);

}  // namespace zv
