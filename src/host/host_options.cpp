#include "host/host_options.h"

#include <charconv>
#include <ctime>

namespace zv {
namespace {

bool Number(const std::string& s, long long lo, long long hi, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

}  // namespace

bool ParseHostOptions(int argc, char** argv, bool textMode, HostOptions& o, std::string& error) {
  o.pc.clockSeed = static_cast<uint32_t>(std::time(nullptr));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) {
      o.commandLine.push_back(a);
      continue;
    }
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    long long n;
    if (a == "--help") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      if (!value(v)) return false;
      o.scriptPath = v;
    } else if (a == "--wav") {
      if (!value(v)) return false;
      o.wavPath = v;
    } else if (a == "--opl-log") {
      if (!value(v)) return false;
      o.oplLogPath = v;
    } else if (a == "--vgm") {
      if (!value(v)) return false;
      o.vgmPath = v;
    } else if (a == "--dir") {
      if (!value(v)) return false;
      o.pc.dosDirectory = v;
    } else if (a == "--term" && textMode) {
      o.terminal = true;
    } else if (a == "--scale") {
      if (!value(v)) return false;
      if (!Number(v, 1, 16, n)) return error = "--scale takes a whole number from 1 to 16", false;
      o.window.scale = static_cast<int>(n);
    } else if (a == "--fullscreen") {
      o.window.fullscreen = true;
    } else if (a == "--no-aspect") {
      o.window.aspect = false;
    } else if (a == "--no-sound") {
      o.window.sound = false;
    } else if (a == "--no-adlib") {
      o.pc.adlib = false;
    } else if (a == "--no-mouse") {
      o.pc.mouse = false;
    } else if (a == "--no-vesa") {
      o.pc.vesa = false;
    } else if (a == "--mono-adapter" && textMode) {
      o.pc.monoAdapter = true;
    } else if (a == "--heap") {
      if (!value(v)) return false;
      if (!Number(v, 1, 16384, n)) return error = "--heap takes kilobytes from 1 to 16384", false;
      o.pc.heapBytes = static_cast<uint32_t>(n * 1024);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!Number(v, 0, 0xFFFFFFFFLL, n)) return error = "--seed takes a number from 0 to 4294967295", false;
      o.pc.clockSeed = static_cast<uint32_t>(n);
    } else if (a == "--granularity") {
      if (!value(v)) return false;
      if (!Number(v, 1, 64, n) || (64 % n) != 0) return error = "--granularity takes 1, 2, 4, 8, 16, 32 or 64", false;
      o.pc.winGranularityKb = static_cast<uint16_t>(n);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

std::string HostOptionsHelp(const char* program, bool textMode) {
  std::string s = std::string("usage: ") + program + " [OPTIONS]" + (textMode ? " [M|S] [V|N] [1-4]" : "") + "\n\n";
  s += "  --headless        no window and no sound; virtual time (with --script)\n"
       "  --script FILE     read input from FILE; with --headless the run ends at its end\n"
       "  --dir DIR         the DOS current directory, where ZV17.DAT and the settings are\n";
  if (textMode) s += "  --term            draw in this terminal instead of a window\n";
  s += "  --scale N         window size: N times the picture\n"
       "  --fullscreen      start in fullscreen (Alt+Enter toggles)\n"
       "  --no-aspect       square pixels instead of the 4:3 monitor shape\n"
       "  --no-sound        keep the sound card but send nothing to the speakers\n"
       "  --no-adlib        no AdLib card answers\n"
       "  --wav FILE        record the card's sound, 49,716 Hz mono, from start to exit\n"
       "  --opl-log FILE    record the card's register writes as SAMPLE REG VALUE lines\n"
       "  --vgm FILE        record the card's register writes as a VGM chip-music log\n"
       "  --no-mouse        no mouse driver\n"
       "  --no-vesa         the video BIOS has no VESA extensions\n";
  if (textMode) s += "  --mono-adapter    a monochrome display adapter\n";
  s += "  --heap KB         DOS memory for the program (default 512)\n"
       "  --seed N          random seed instead of the clock\n"
       "  --granularity KB  the video card's window granularity (default 64)\n"
       "  --help            this text\n"
       "\nIn the window: Alt+Enter or F11 fullscreen, F12 screenshot into the DOS directory. In\n"
       "fullscreen every key goes to the magazine, the desktop's Alt-F4 and Ctrl-F1 too.\n";
  s += textMode ? "Where the desktop, or the terminal with --term, keeps Alt-F1..F10 or Ctrl-F1..F10:\n"
                : "Where the desktop keeps Alt-F1..F10 or Ctrl-F1..F10 for itself:\n";
  s += "  Alt+1..0, or Esc then 1..0           Alt-F1..Alt-F10 (recall a bookmark)\n"
       "  Alt+Shift+1..0, or Esc then ! @ # $ % ^ & * ( )\n"
       "                                       Ctrl-F1..Ctrl-F10 (set one; Shift+1..0 on a US keyboard)\n"
       "The Esc of Esc then a digit goes to the magazine too (in an article it closes it first).\n";
  if (textMode)
    s += "\nIn the terminal (--term):\n"
         "  Ctrl-C                               leave, as the program's own way out does\n"
         "  ZV17B_PICTURES=blocks|sextants|sixels|kitty   how pictures are drawn (default: the best\n"
         "                                       the terminal offers; half blocks inside tmux)\n";
  return s;
}

}  // namespace zv
