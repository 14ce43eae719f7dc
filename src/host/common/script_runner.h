// Plays a script against a PC: delivers keys and mouse events when they are due, takes
// screenshots and text dumps, and says when the next step is due.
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
  int64_t NextDue() const override { return next_ < script_.ops.size() ? resumeAt_ : kNoDeadline; }
  // Every step has been taken and the last wait has run out.
  bool Finished(int64_t now) const { return next_ >= script_.ops.size() && now >= resumeAt_; }
  int64_t DueAt() const { return resumeAt_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // For a program that ended before its script: "N commands not run, from line L", or empty.
  std::string Leftover() const;

 private:
  [[noreturn]] void Fail(const ScriptOp& op, const std::string& error);

  Script script_;
  TextCells cells_;
  size_t next_ = 0;
  int64_t resumeAt_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace zv
