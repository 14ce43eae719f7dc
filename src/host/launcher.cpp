#include "host/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless/headless_host.h"
#include "host/host_options.h"
#include "host/recording.h"
#include "host/sdl/sdl_host.h"
#include "host/term/term_host.h"
#include "pc/pc.h"

namespace zv {
namespace {

bool HaveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunWithHost(const ProgramInfo& program, const HostOptions& o, Pc& pc, std::optional<Script> script);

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
  int code = RunWithHost(program, o, pc, std::move(script));
  if (recording) {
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

int RunWithHost(const ProgramInfo& program, const HostOptions& o, Pc& pc, std::optional<Script> script) {
  std::string error;
  ProgramResult result;
  // What the program prints on its DOS screen also reaches the shell that started it, except in
  // the terminal host, where the screen is the terminal.
  if (!o.terminal) {
    pc.console.SetMirror([](std::string_view s) {
      std::fwrite(s.data(), 1, s.size(), stdout);
      std::fflush(stdout);
    });
  }
  if (o.headless) {
    HeadlessHost host(pc, script ? std::move(*script) : Script{});
    result = RunProgram(pc, program.entry, o.commandLine);
    for (const std::string& e : host.Errors()) std::fprintf(stderr, "%s: script %s\n", program.name, e.c_str());
    return result.exitCode;
  }
  bool ran = false;
  if (o.terminal) {
    result = RunInTerminal(pc, program.entry, o.commandLine, std::move(script), error, ran);
  } else {
    if (!HaveDisplay()) {
      std::fprintf(stderr, "%s: no display to open a window on; use --headless%s\n", program.name,
                   program.textMode ? " or --term" : ", or zv17b --term for the text-mode reader in a terminal");
      return 1;
    }
    result = RunInWindow(pc, program.entry, o.commandLine, o.window, std::move(script), error, ran);
  }
  if (!ran) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 1;
  }
  return result.exitCode;
}

}  // namespace
}  // namespace zv
