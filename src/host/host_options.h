// The host's command-line options, shared by both programs; everything not starting with "--"
// is the DOS command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace zv {

struct WindowOptions {
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  bool aspect = true;  // 4:3 monitor shape; false: square pixels
  bool sound = true;
};

struct HostOptions {
  PcOptions pc;
  WindowOptions window;
  bool headless = false;
  bool terminal = false;
  std::optional<std::string> scriptPath;
  // Recordings of the card from start to exit: its samples as WAV, its register writes with their
  // sample times as text (zvdat opl's form) and as VGM.
  std::optional<std::string> wavPath, oplLogPath, vgmPath;
  std::vector<std::string> commandLine;  // the DOS program's own parameters
  bool help = false;
};

// Parses argv. Returns false with `error` set for an unknown or malformed option.
bool ParseHostOptions(int argc, char** argv, bool textMode, HostOptions& options, std::string& error);
std::string HostOptionsHelp(const char* program, bool textMode);

}  // namespace zv
