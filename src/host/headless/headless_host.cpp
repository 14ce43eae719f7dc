/*
 * Runs a program in virtual time with a script as its user. Each Idle call first lets the script
 * runner act; if that delivered nothing, it moves the PC's clock on a little, or throws RunEnded
 * once the script is finished. The run functions parse the script, attach a host to a PC and run
 * the program; RunHeadless also gathers what it printed and reported.
 */
#include "host/headless/headless_host.h"

#include <algorithm>
#include <stdexcept>

#include "pc/pc.h"

namespace zv {

HeadlessHost::HeadlessHost(Pc& pc, Script script, TextCells cells) : pc_(pc), runner_(std::move(script), cells) {
  pc_.AttachHost(this);
}

HeadlessHost::~HeadlessHost() { pc_.AttachHost(nullptr); }

void HeadlessHost::Idle(int64_t deadline) {
  bool delivered = runner_.Step(pc_);
  if (delivered) {
    endNext_ = false;
    return;  // let the program see it before time moves on
  }
  int64_t now = pc_.Now();
  if (runner_.Finished(pc_)) {
    // The program has polled once more after the last step: the run is over.
    if (pc_.Closing() || endNext_) throw RunEnded{};
    endNext_ = true;
  }
  int64_t due = runner_.DueAt() > now ? runner_.DueAt() : kNoDeadline;
  int64_t target = std::min({deadline, now + kPollSliceNs, due});
  // At least one nanosecond passes, so a deadline already behind cannot hold the clock still. With
  // now at 5,000,000, nothing due and a deadline of 5,400,000 the clock goes to 5,400,000; a
  // deadline past 6,000,000 gives 6,000,000.
  pc_.AdvanceTo(std::max(target, now + 1));
}

HeadlessRun RunHeadless(ProgramEntry entry, const PcOptions& options, const std::string& scriptText,
                        const std::vector<std::string>& commandLine) {
  // Declared before the PC, whose callbacks write into it, so that it outlives them.
  HeadlessRun run;
  std::string error;
  auto script = ParseScript(scriptText, error);
  if (!script) throw std::invalid_argument("script " + error);
  Pc pc(options);
  pc.console.SetMirror([&](std::string_view s) { run.console += s; });
  pc.dos.SetDeviceOutput(
      [&](zv::Dos::Handle h, std::string_view s) { (h == zv::Dos::kStdErr ? run.standardError : run.console) += s; });
  pc.dos.SetFailureReport([&](std::string_view line) { run.saveFailures.emplace_back(line); });
  HeadlessHost host(pc, std::move(*script));
  try {
    run.result = RunProgram(pc, entry, commandLine);
    if (!run.result.endedByHost) run.leftover = host.Leftover();
  } catch (const ScriptFailed&) {
    run.result.exitCode = 1;
    run.result.endedByHost = true;
  }
  run.errors = host.Errors();
  run.beeps = host.beeps;
  return run;
}

ProgramResult RunHeadlessOn(Pc& pc, ProgramEntry entry, const std::string& scriptText,
                            const std::vector<std::string>& commandLine) {
  std::string error;
  auto script = ParseScript(scriptText, error);
  if (!script) throw std::invalid_argument("script " + error);
  HeadlessHost host(pc, std::move(*script));
  return RunProgram(pc, entry, commandLine);
}

}  // namespace zv
