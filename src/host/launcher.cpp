#include "host/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "host/common/script_runner.h"
#include "host/headless/headless_host.h"
#include "host/host_options.h"
#include "host/host_prefs.h"
#include "host/recording.h"
#include "host/sdl/sdl_host.h"
#include "host/term/term_host.h"
#include "host/user_folders.h"
#include "pc/pc.h"

namespace zv {
namespace {

bool HaveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // An explicitly chosen SDL driver counts as a display, since some drivers, such as SDL's dummy
  // one, need neither X nor Wayland.
  if (driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

std::string ShellQuote(const std::string& s) {
  if (!s.empty() &&
      s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=") == std::string::npos)
    return s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The command that reads the magazine in this terminal: zv17b beside the running program.
std::string TerminalCommand(const char* argv0, const HostOptions& o, bool textMode) {
  std::string self = argv0 ? argv0 : "";
  size_t slash = self.rfind('/');
  // Keeps the folder the program was started from: /usr/bin/zv17 gives /usr/bin/zv17b. Without a
  // slash the bare name is left for the shell to find through PATH.
  std::string command = ShellQuote(slash == std::string::npos ? "zv17b" : self.substr(0, slash + 1) + "zv17b");
  command += " --term";
  if (o.dirGiven) command += " --dir " + ShellQuote(o.pc.dosDirectory.string());
  // Parameters are carried over only from a text mode program, since the suggested command runs
  // zv17b and another program's parameters need not fit it.
  if (textMode)
    for (const std::string& a : o.commandLine) command += " " + ShellQuote(a);
  return command;
}

// False, and says so on standard error, when the DOS directory (or the installed fallback) holds
// no ZV17.DAT.
bool HaveArchive(const char* name, const HostOptions& o) {
  if (Dos(o.pc.dosDirectory, o.pc.readOnlyDirectory).Exists("ZV17.DAT")) return true;
  std::fprintf(stderr, "%s: no ZV17.DAT in %s%s; give the folder that holds one with --dir DIR\n", name,
               o.pc.dosDirectory.c_str(), o.dirGiven ? "" : " and none installed");
  return false;
}

// Without --dir the DOS directory is the per-user folder (created here), and ZV17.DAT comes
// from the installed share folder unless the user put one into it.
bool UsePerUserFolder(const char* name, HostOptions& o) {
  auto folder = UserDataFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "%s: neither HOME nor XDG_DATA_HOME is set; give the folder with --dir DIR\n", name);
    return false;
  }
  std::error_code ec;
  if (!CreateUserFolder(folder, ec)) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", name, folder.c_str(), ec.message().c_str());
    return false;
  }
  o.pc.dosDirectory = folder;
  o.pc.readOnlyDirectory = InstalledDataFolder();
  // A window or terminal says it once (RunWithHost); a headless run lets the program say it too.
  if (o.headless) HaveArchive(name, o);
  return true;
}

// host.conf fills what the command line left open; what it gave is remembered for next time.
void ApplyHostPrefs(const char* name, HostOptions& o) {
  auto folder = UserConfigFolder();
  if (folder.empty()) return;
  auto path = folder / kHostPrefsFile;
  std::string warning;
  WindowOptions saved = ReadHostPrefs(path, warning);
  if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", name, warning.c_str());
  const WindowOptionsGiven& given = o.windowGiven;
  if (!given.scale) o.window.scale = saved.scale;
  if (!given.fullscreen) o.window.fullscreen = saved.fullscreen;
  if (!given.aspect) o.window.aspect = saved.aspect;
  if (!given.sound) o.window.sound = saved.sound;
  if (!given.volume) o.window.volume = saved.volume;
  if (!given.audioDevice) o.window.audioDevice = saved.audioDevice;
  // The window as it was left, unless a scale is asked for now.
  if (!given.scale) o.window.width = saved.width, o.window.height = saved.height;
  o.window.placed = saved.placed, o.window.x = saved.x, o.window.y = saved.y;
  std::string error;
  if (given.Any() && (FormatHostPrefs(o.window) != FormatHostPrefs(saved) || !warning.empty()) &&
      !WriteHostPrefs(path, o.window, error))
    std::fprintf(stderr, "%s: window settings not remembered: %s\n", name, error.c_str());
  // The window's size, place and fullscreen state as the user changes them.
  o.window.changed = [path, name, failed = false](const WindowOptions& now) mutable {
    std::string writeError;
    if (!WriteHostPrefs(path, now, writeError) && !std::exchange(failed, true))
      std::fprintf(stderr, "%s: window settings not remembered: %s\n", name, writeError.c_str());
  };
}
// What reaches the shell that started the reader: standard output (the mirror of the DOS
// screen, DOS handle 1) and standard error (handle 2, the host's lines). No line is left half
// written: standard output gets whole lines, and the last one, unfinished ("Zentravolia" is the
// last thing zv17b writes on its screen), is ended once the program has ended. So a line on
// standard error, from whoever, never lands in the middle of one.
class ShellOutput {
 public:
  void Out(std::string_view s) {
    half_ += s;
    size_t end = half_.rfind('\n');
    if (end == std::string::npos) return;
    std::fwrite(half_.data(), 1, end + 1, stdout);
    std::fflush(stdout);
    half_.erase(0, end + 1);
  }
  void Err(std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); }
  void EndLine() {
    if (half_.empty()) return;
    Out("\n");
  }

 private:
  std::string half_;  // written after the last newline
};

// A file the program could not save is said once on standard error (in the terminal host once
// the terminal is back) and each time to the host, which may show it for a while.
class SaveFailures {
 public:
  SaveFailures(const char* name, Pc& pc, ShellOutput& shell, bool holdBack)
      : name_(name), pc_(pc), shell_(shell), holdBack_(holdBack) {
    pc.dos.SetFailureReport([this](std::string_view line) {
      if (said_.insert(std::string(line)).second) {
        std::string text = name_ + ": " + std::string(line) + "\n";
        if (holdBack_) held_ += text;
        else shell_.Err(text);
      }
      if (HostLink* host = pc_.Host()) host->Notice(line);
    });
  }
  ~SaveFailures() {
    pc_.dos.SetFailureReport(nullptr);
    shell_.Err(held_);
  }
  SaveFailures(const SaveFailures&) = delete;
  SaveFailures& operator=(const SaveFailures&) = delete;

 private:
  std::string name_;
  Pc& pc_;
  ShellOutput& shell_;
  bool holdBack_;
  std::set<std::string> said_;
  std::string held_;
};

int RunWithHost(const ProgramInfo& program, HostOptions& o, Pc& pc, std::optional<Script> script, const char* argv0,
                ShellOutput& shell);

int ListAudioDevices(const char* name) {
  std::string error;
  std::vector<std::string> names = ListSoundDevices(error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: no sound devices: %s\n", name, error.c_str());
    return 1;
  }
  for (const std::string& device : names) std::printf("%s\n", device.c_str());
  if (names.empty()) std::fprintf(stderr, "%s: SDL names no sound devices; the default one is used\n", name);
  return 0;
}

}  // namespace

int Launch(const ProgramInfo& program, int argc, char** argv) {
  HostOptions o;
  std::string error;
  if (!ParseHostOptions(argc, argv, program.textMode, o, error)) {
    std::fprintf(stderr, "%s: %s (try --help)\n", program.name, error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(HostOptionsHelp(program.name, program.textMode).c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s (Zentravolia 17) %s\n", program.name, ZV_VERSION);
    return 0;
  }
  if (o.listAudioDevices) return ListAudioDevices(program.name);
  if (!o.dirGiven && !UsePerUserFolder(program.name, o)) return 1;
  std::error_code ec;
  if (!std::filesystem::is_directory(o.pc.dosDirectory, ec)) {
    std::fprintf(stderr, "%s: %s is not a directory\n", program.name, o.pc.dosDirectory.c_str());
    return 2;
  }
  std::optional<Script> script;
  if (o.scriptPath) {
    std::ifstream in(*o.scriptPath, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read script %s\n", program.name, o.scriptPath->c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = ParseScript(text.str(), error);
    if (!script) {
      std::fprintf(stderr, "%s: %s: %s\n", program.name, o.scriptPath->c_str(), error.c_str());
      return 2;
    }
  }

  ShellOutput shell;  // before the PC, whose console and DOS write through it
  Pc pc(o.pc);
  std::optional<Recording> recording;
  RecordingPaths recordingPaths{o.wavPath, o.oplLogPath, o.vgmPath};
  if (recordingPaths.Any()) {
    try {
      recording.emplace(pc, recordingPaths);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", program.name, e.what());
      return 2;
    }
  }
  int code;
  {
    SaveFailures failures(program.name, pc, shell, o.terminal);
    code = RunWithHost(program, o, pc, std::move(script), argc > 0 ? argv[0] : nullptr, shell);
  }
  shell.EndLine();
  if (recording && !recording->WorthKeeping(code)) {
    std::fprintf(stderr, "%s: no recording saved: the run failed before anything was played\n", program.name);
  } else if (recording) {
    try {
      recording->Finish();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", program.name, e.what());
      if (code == 0) code = 1;
    }
  }
  return code;
}

namespace {

int RunWithHost(const ProgramInfo& program, HostOptions& o, Pc& pc, std::optional<Script> script, const char* argv0,
                ShellOutput& shell) {
  std::string error;
  ProgramResult result;
  // What the program prints on its DOS screen also reaches the shell that started it, except in
  // the terminal host, where the screen is the terminal.
  if (!o.terminal) {
    pc.console.SetMirror([&shell](std::string_view s) { shell.Out(s); });
    pc.dos.SetDeviceOutput([&shell](Dos::Handle h, std::string_view s) {
      if (h == Dos::kStdErr) shell.Err(s);
      else shell.Out(s);
    });
  }
  if (o.headless) {
    HeadlessHost host(pc, script ? std::move(*script) : Script{}, o.textCells.value_or(TextCells::EightDot));
    try {
      result = RunProgram(pc, program.entry, o.commandLine);
    } catch (const ScriptFailed& f) {
      shell.Err(std::string(program.name) + ": script " + *o.scriptPath + ": " + f.what + "\n");
      return 1;
    }
    if (std::string left = host.Leftover(); !result.endedByHost && !left.empty())
      shell.Err(std::string(program.name) + ": script " + *o.scriptPath + ": " + left + " (the program ended first)\n");
    return result.exitCode;
  }
  // Without the archive there is nothing to read: one line, before any window or sound device.
  if (!HaveArchive(program.name, o)) return 1;
  bool ran = false;
  WindowOptions window = o.window;
  window.cells = o.textCells.value_or(TextCells::NineDot);
  try {
    if (o.terminal) {
      result = RunInTerminal(pc, program.entry, o.commandLine, std::move(script), error, ran, o.terminalColours);
    } else {
      if (!HaveDisplay()) {
        std::fprintf(stderr, "%s: no display to open a window on; to read in this terminal: %s\n", program.name,
                     TerminalCommand(argv0, o, program.textMode).c_str());
        return 1;
      }
      ApplyHostPrefs(program.name, o);
      window = o.window;
      window.cells = o.textCells.value_or(TextCells::NineDot);
      result = RunInWindow(pc, program.entry, o.commandLine, window, std::move(script), error, ran);
    }
  } catch (const ScriptFailed& f) {
    shell.Err(std::string(program.name) + ": script " + *o.scriptPath + ": " + f.what + "\n");
    return 1;
  }
  if (!ran) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 1;
  }
  return result.exitCode;
}

}  // namespace
}  // namespace zv
