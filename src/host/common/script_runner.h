// Plays a script against a PC: delivers keys and mouse events when they are due, takes
// screenshots and text dumps, and says when the next step is due. Commands run in order: a key
// or a button change is delivered once the program has taken the one before (the BIOS buffer
// empty, the change read), and the command after it starts only then, so that `key Down 30`
// then `wait 400` waits 400 ms after the thirtieth Down was read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/frame.h"
#include "host/common/script.h"
#include "pc/host_link.h"

namespace zv {

class Pc;

// Thrown out of Step when a `shot` or `text` cannot be written: the run ends there, and the
// caller reports `what` ("line N: cannot write ...") and ends with a failure status.
struct ScriptFailed {
  std::string what;
};

// A real-time host attaches it to the PC (Pc::AttachTimedInput); the headless host steps it.
class ScriptRunner : public TimedInput {
 public:
  explicit ScriptRunner(Script script, TextCells cells = TextCells::EightDot)
      : script_(std::move(script)), cells_(cells) {}

  // Runs every step that is due at the PC's current time. True if it delivered input.
  bool Step(Pc& pc) override;
  // While input waits to be taken, the time the script stops waiting for it.
  int64_t NextDue() const override {
    return next_ < script_.ops.size() || awaiting_ != Awaiting::Nothing ? resumeAt_ : kNoDeadline;
  }
  // Every step has been taken, its input too, and the last wait has run out.
  bool Finished(const Pc& pc) const;
  int64_t DueAt() const { return resumeAt_; }
  // A program that takes no key or button change for this long (a screen that never reads
  // them) does not hold up the rest of the script: it goes on, and the input stays queued.
  static constexpr int64_t kTakeLimitNs = 5'000'000'000;
  const std::vector<std::string>& Errors() const { return errors_; }
  // For a program that ended before its script: "N commands not run, from line L", or empty.
  std::string Leftover() const;

 private:
  [[noreturn]] void Fail(const ScriptOp& op, const std::string& error);
  // The input last delivered is still to be taken, and the limit has not run out.
  bool StillUntaken(const Pc& pc) const;

  Script script_;
  TextCells cells_;
  size_t next_ = 0;
  int64_t resumeAt_ = 0;
  enum class Awaiting { Nothing, Keys, Buttons };
  Awaiting awaiting_ = Awaiting::Nothing;  // what the last command delivered, till it is taken
  std::vector<std::string> errors_;
};

}  // namespace zv
