/*
 * Turns argv into a HostOptions and builds the help text for the same options. The parser makes
 * one pass from left to right: arguments without a leading "--" are kept for the DOS program, the
 * others are matched by exact name, and those with a value take the next argument too. Window
 * settings also set a flag in windowGiven, so that the caller can tell a given setting from a
 * default. textMode switches the text-mode options on in the parser and in the help, so both calls
 * need the same value to agree.
 */
#include "host/host_options.h"

#include <charconv>
#include <ctime>
#include <string_view>

namespace zv {
namespace {

// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves p before the end and fails. An empty string, a leading space or plus sign, and a
// number too large for long long fail too. An out-of-range number is refused after v is set, so v
// counts only when the result is true.
bool Number(const std::string& s, long long lo, long long hi, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

}  // namespace

// A repeated option replaces the earlier value, while DOS parameters add up in order. On false the
// options read so far stay set in `o`, so the caller has a partly filled result, not the defaults.
bool ParseHostOptions(int argc, char** argv, bool textMode, HostOptions& o, std::string& error) {
  // Set before the loop so that --seed can replace it; without that option the seed follows the
  // clock, in whole seconds.
  o.pc.clockSeed = static_cast<uint32_t>(std::time(nullptr));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A single dash makes no option: "-x" goes to the DOS program just as "S" does, and the two
    // kinds may be mixed. A bare "--" is not a separator; it ends as an unknown option.
    if (a.rfind("--", 0) != 0) {
      o.commandLine.push_back(a);
      continue;
    }
    // Takes the argument after the option and moves i past it, so that the loop does not read it
    // again as a DOS parameter. On failure it sets the error and leaves i where it was.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // "--wav --headless" forgot the file name: an option is never taken for a value (a file
      // whose name starts with "--" is given as ./--name).
      if (std::string_view(argv[i + 1]).starts_with("--")) {
        error = a + " needs a value, not the option " + argv[i + 1];
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    long long n;
    if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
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
      o.dirGiven = true;
    } else if (a == "--term" && textMode) {
      // Outside text mode the test fails and the option runs on to the unknown-option branch, as
      // do the others tested with textMode.
      o.terminal = true;
    } else if (a == "--colours" && textMode) {
      if (!value(v)) return false;
      // The comma operator sets the error and then yields false for the return; the range checks
      // below use the same form.
      if (v != "16" && v != "256" && v != "truecolor") return error = "--colours takes 16, 256 or truecolor", false;
      o.terminalColours = v;
    } else if (a == "--scale") {
      if (!value(v)) return false;
      if (!Number(v, 0, 16, n)) return error = "--scale takes a whole number from 1 to 16, or 0", false;
      o.window.scale = static_cast<int>(n);
      // Set even when the value equals the default: --scale 0 must be able to replace a remembered
      // scale.
      o.windowGiven.scale = true;
    } else if (a == "--fullscreen" || a == "--windowed") {
      // One branch serves both spellings: the comparison gives true for --fullscreen and false for
      // --windowed, so the last one given wins. The aspect and sound pairs work the same way.
      o.window.fullscreen = a == "--fullscreen";
      o.windowGiven.fullscreen = true;
    } else if (a == "--no-aspect" || a == "--aspect") {
      o.window.aspect = a == "--aspect";
      o.windowGiven.aspect = true;
    } else if (a == "--8-dot") {
      o.textCells = TextCells::EightDot;
    } else if (a == "--9-dot") {
      o.textCells = TextCells::NineDot;
    } else if (a == "--no-sound" || a == "--sound") {
      o.window.sound = a == "--sound";
      o.windowGiven.sound = true;
    } else if (a == "--volume") {
      if (!value(v)) return false;
      if (!Number(v, 0, 100, n)) return error = "--volume takes a whole number from 0 to 100", false;
      o.window.volume = static_cast<int>(n);
      o.windowGiven.volume = true;
    } else if (a == "--audio-device") {
      if (!value(v)) return false;
      // FormatHostPrefs stores the name on one line of the settings file. A line break in it would
      // start a second line there, which the reader would refuse or take for another setting.
      if (v.empty() || v.find_first_of("\n\r") != std::string::npos)
        return error = "--audio-device takes a device's name (--audio-device list shows them)", false;
      if (v == "list") {
        // A request to list and no more: the window's device and its given flag stay as they were,
        // and parsing goes on.
        o.listAudioDevices = true;
      } else {
        // The empty name stands for the default device. The flag is set as well, which lets
        // "default" replace a remembered name.
        o.window.audioDevice = v == "default" ? "" : v;
        o.windowGiven.audioDevice = true;
      }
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
      // The limit of 16384 KB is 16,777,216 bytes, which fits uint32_t.
      o.pc.heapBytes = static_cast<uint32_t>(n * 1024);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The upper limit is the largest uint32_t, so the cast below loses nothing.
      if (!Number(v, 0, 0xFFFFFFFFLL, n)) return error = "--seed takes a number from 0 to 4294967295", false;
      o.pc.clockSeed = static_cast<uint32_t>(n);
    } else if (a == "--granularity") {
      if (!value(v)) return false;
      // Number runs first, so n is at least 1 when it divides. The divisors of 64 are the powers
      // of two named in the message: 32 passes, 48 leaves 16 and is refused.
      if (!Number(v, 1, 64, n) || (64 % n) != 0) return error = "--granularity takes 1, 2, 4, 8, 16, 32 or 64", false;
      o.pc.winGranularityKb = static_cast<uint16_t>(n);
    } else {
      // Names are compared whole, so "--scale=2" lands here too: a value has to be the next
      // argument.
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

// The text is written by hand, not derived from the parser: a new option, limit or default needs
// its line changed here as well.
std::string HostOptionsHelp(const char* program, bool textMode) {
  std::string s = std::string("usage: ") + program + " [OPTIONS]" + (textMode ? " [M|S] [V|N] [1-4]" : "") + "\n\n";
  s += "  --headless        no window and no sound; virtual time (with --script)\n"
       "  --script FILE     read input from FILE; with --headless the run ends at its end\n"
       "  --dir DIR         the DOS current directory, where ZV17.DAT and the settings are\n"
       "                    (default: ~/.local/share/zentravolia17, ZV17.DAT from the install)\n";
  // Shown under the same condition as the parser accepts them, so that the help does not offer an
  // option the program would refuse.
  if (textMode)
    s += "  --term            draw in this terminal instead of a window\n"
         "  --colours C       the terminal's colours: 16, 256 or truecolor (default: from COLORTERM,\n"
         "                    TERM and terminfo)\n";
  s += "  --scale N         window size: N times the picture (0, the default: the largest that fits)\n"
       "  --fullscreen      start in fullscreen (Alt+Enter toggles); --windowed: not\n"
       "  --no-aspect       square pixels instead of the 4:3 monitor shape; --aspect: 4:3\n"
       "  --8-dot           text mode in 8-dot cells (640x400) instead of a VGA's 9 (720x400)\n"
       "  --9-dot           9-dot text cells in --headless shots too (they are 640x400 by default)\n"
       "  --no-sound        keep the sound card but send nothing to the speakers; --sound: play\n"
       "  --volume N        the window's sound volume, 0 to 100 (default 100)\n"
       "  --audio-device NAME\n"
       "                    play on the sound device of that name (--audio-device list names\n"
       "                    them; 'default', the default: the system's default device)\n"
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
       "  --version         the program's version\n"
       "\nThe window settings given (scale, fullscreen, aspect, sound, volume, audio device) are\n"
       "remembered in ~/.config/zentravolia17/host.conf for the next start, and so are the window's\n"
       "last size, position and fullscreen state (--scale N starts at that scale instead).\n"
       "\nIn the window: Alt+Enter or F11 fullscreen, F12 screenshot into the DOS directory (the\n"
       "title says where). In fullscreen every key goes to the magazine, the desktop's Alt-F4 and\n"
       "Ctrl-F1 too. Where the desktop keeps Alt-F1..F10 or Ctrl-F1..F10 for itself:\n"
       "  Alt+1..0                             Alt-F1..Alt-F10 (recall a bookmark)\n"
       "  Alt+Shift+1..0                       Ctrl-F1..Ctrl-F10 (set one)\n"
       "In the window Esc then a digit is those two keys.\n";
  if (textMode)
    s += "In the terminal (--term), which sends Alt+digit as Esc and the digit, also:\n"
         "  Esc then 1..0                        Alt-F1..Alt-F10\n"
         "  Esc then ! @ # $ % ^ & * ( )         Ctrl-F1..Ctrl-F10 (Shift+1..0 on a US keyboard)\n"
         "  (the Esc goes to the magazine too: in an article it closes it first)\n";
  s += "\nA script (--script FILE) has one command a line; '#' starts a comment:\n"
       "  key NAME [N]          press a key (N times)\n"
       "  move X Y              the mouse to screen pixel X Y (text mode: column X, row Y, from 1)\n"
       "  click [left|right] [X Y]   press left|right   release left|right\n"
       "  wait MS               let MS milliseconds pass\n"
       "  shot FILE.png         what the screen shows now (text mode 640x400; 720x400 with --9-dot)\n"
       "  text FILE             text mode: the 80x25 characters as UTF-8, then the attributes in hex\n"
       "  quit                  close, as the window's close button does\n"
       "Key names: a single character (a A 1 ! ő ...), Enter Esc Space Backspace Tab Up Down Left\n"
       "Right Home End PgUp PgDn Ins Del, F1-F10, Shift-F1..Shift-F10, Ctrl-F1..Ctrl-F10,\n"
       "Alt-F1..Alt-F10. A shot or text that cannot be written ends the run with status 1.\n";
  if (textMode)
    s += "\nWithout ZV17B.CFG (the settings file) the program asks three questions at start; its\n"
         "parameters answer them, so that 'zv17b S V 1' asks nothing (with ZV17B.CFG they are ignored):\n"
         "  M or S    \"Mono vagy Színes mód?\": monochrome or colour\n"
         "  V or N    \"VGA vagy nem?\": VGA (pictures and the magazine's fonts) or not\n"
         "  1-4       \"Melyiket választod?\": the font: 1 Vorbel-féle charset, 2 Középkori ihletésű,\n"
         "            3 Wing Commander stílusú, 4 A ZOZ.COM betűkészlete; the question also takes\n"
         "            0 (the adapter's own font) and 5 (Brindel advanced)\n";
  if (textMode)
    s += "\nIn the terminal (--term):\n"
         "  Ctrl-C                               leave, as the program's own way out does\n"
         "  ZV17B_PICTURES=blocks|sextants|sixels|kitty   how pictures are drawn (default: the best\n"
         "                                       the terminal offers; half blocks inside tmux)\n";
  return s;
}

}  // namespace zv
