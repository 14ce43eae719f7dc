// The host's command-line options, shared by both programs; everything not starting with "--"
// is the DOS command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/common/frame.h"
#include "pc/pc.h"

namespace zv {

struct WindowOptions {
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  bool aspect = true;  // 4:3 monitor shape; false: square pixels
  bool sound = true;
  TextCells cells = TextCells::NineDot;  // text mode as a VGA monitor shows it
};

struct HostOptions {
  PcOptions pc;
  WindowOptions window;
  bool headless = false;
  bool terminal = false;
  std::string terminalColours;  // --colours 16|256|truecolor; empty: what the terminal says
  std::optional<std::string> scriptPath;
  // Recordings of the card from start to exit: its samples as WAV, its register writes with their
  // sample times as text (zvdat opl's form) and as VGM.
  std::optional<std::string> wavPath, oplLogPath, vgmPath;
  std::vector<std::string> commandLine;  // the DOS program's own parameters
  bool help = false;
  // --8-dot / --9-dot; unset, the window shows 9-dot cells and headless shots 8-dot (640x400).
  std::optional<TextCells> textCells;
};

// Parses argv. Returns false with `error` set for an unknown or malformed option.
bool ParseHostOptions(int argc, char** argv, bool textMode, HostOptions& options, std::string& error);
std::string HostOptionsHelp(const char* program, bool textMode);

}  // namespace zv
