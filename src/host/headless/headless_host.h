// The headless host: no window and no sound, virtual time, input from a script. Time moves
// only while the program polls or the script waits; the run ends with the script.
#pragma once
#include <string>
#include <vector>

#include "host/common/script_runner.h"
#include "pc/host_link.h"
#include "pc/program.h"

namespace zv {

class Pc;
struct PcOptions;

class HeadlessHost : public HostLink {
 public:
  static constexpr int64_t kPollSliceNs = 1'000'000;  // a poll that finds nothing costs 1 ms

  HeadlessHost(Pc& pc, Script script, TextCells cells = TextCells::EightDot);
  ~HeadlessHost() override;

  void Idle(int64_t deadlineNs) override;
  void Beep(int hz, int ms) override { beeps.push_back({hz, ms}); }

  const std::vector<std::string>& Errors() const { return runner_.Errors(); }
  std::string Leftover() const { return runner_.Leftover(); }
  struct BeepEvent {
    int hz, ms;
  };
  std::vector<BeepEvent> beeps;

 private:
  Pc& pc_;
  ScriptRunner runner_;
  bool endNext_ = false;
};

// Runs a whole program headless, as the tests do: returns its result; `console` gets what it
// printed (UTF-8), `errors` the script's problems.
struct HeadlessRun {
  ProgramResult result;
  std::string console;
  std::string standardError;              // what the program wrote to DOS handle 2
  std::vector<std::string> saveFailures;  // what the DOS layer reported (Dos::SetFailureReport)
  std::vector<std::string> errors;        // a failed shot or text ends the run (exit code 1)
  std::string leftover;                   // the commands the program did not wait for (ScriptRunner::Leftover)
  std::vector<HeadlessHost::BeepEvent> beeps;
};
HeadlessRun RunHeadless(ProgramEntry entry, const PcOptions& options, const std::string& scriptText,
                        const std::vector<std::string>& commandLine = {});
// The same on a PC the caller keeps, to look at its screen and devices where the run ended.
// Throws std::invalid_argument for a script that does not parse.
ProgramResult RunHeadlessOn(Pc& pc, ProgramEntry entry, const std::string& scriptText,
                            const std::vector<std::string>& commandLine = {});

}  // namespace zv
