// The host's command-line options, shared by both programs; everything not starting with "--"
// is the DOS command line.
#pragma once
#include <functional>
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
  int volume = 100;         // 0-100
  std::string audioDevice;  // the sound device by SDL's name; empty: the default one
  // The window's size and position when it was last left (0 by 0: from the scale; no position:
  // where the desktop puts it).
  int width = 0, height = 0;
  bool placed = false;
  int x = 0, y = 0;
  TextCells cells = TextCells::NineDot;  // text mode as a VGA monitor shows it
  // Told when the user changed the window's size, position or fullscreen state, with all the
  // settings as they are now (the launcher remembers them).
  std::function<void(const WindowOptions&)> changed;
};

// Which window settings the command line gave (they override and update host.conf).
struct WindowOptionsGiven {
  bool scale = false, fullscreen = false, aspect = false, sound = false, volume = false, audioDevice = false;
  bool Any() const { return scale || fullscreen || aspect || sound || volume || audioDevice; }
};

struct HostOptions {
  PcOptions pc;
  bool dirGiven = false;  // without --dir the per-user folder is the DOS directory
  WindowOptions window;
  WindowOptionsGiven windowGiven;
  bool headless = false;
  bool terminal = false;
  std::string terminalColours;  // --colours 16|256|truecolor; empty: what the terminal says
  std::optional<std::string> scriptPath;
  // Recordings of the card from start to exit: its samples as WAV, its register writes with their
  // sample times as text (zvdat opl's form) and as VGM.
  std::optional<std::string> wavPath, oplLogPath, vgmPath;
  std::vector<std::string> commandLine;  // the DOS program's own parameters
  bool help = false;
  bool listAudioDevices = false;  // --audio-device list
  // --8-dot / --9-dot; unset, the window shows 9-dot cells and headless shots 8-dot (640x400).
  std::optional<TextCells> textCells;
  bool version = false;
};

// Parses argv. Returns false with `error` set for an unknown or malformed option.
bool ParseHostOptions(int argc, char** argv, bool textMode, HostOptions& options, std::string& error);
std::string HostOptionsHelp(const char* program, bool textMode);

}  // namespace zv
