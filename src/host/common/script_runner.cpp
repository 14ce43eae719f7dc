#include "host/common/script_runner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "host/common/frame.h"
#include "host/common/png_writer.h"
#include "pc/pc.h"

namespace zv {

namespace {

// The pixel at the centre of cell `cell` (from 1) of `size` pixels. A cell far off the screen
// gives a pixel far off it, held within int: the pointer stops at the edge either way.
int CellCentre(int cell, int size) {
  int64_t pixel = (int64_t{cell} - 1) * size + size / 2;
  return static_cast<int>(std::clamp<int64_t>(pixel, INT_MIN, INT_MAX));
}

}  // namespace

// A picture or dump the script asked for and did not get is a failed run, not a note at its end.
void ScriptRunner::Fail(const ScriptOp& op, const std::string& error) {
  std::string what = "line " + std::to_string(op.line) + ": " + error;
  errors_.push_back(what);
  throw ScriptFailed{what};
}

std::string ScriptRunner::Leftover() const {
  if (next_ >= script_.ops.size()) return {};
  // Counted in the script's own lines: "key Down 5" and "click 3 4" are one command each.
  std::set<int> lines;
  for (size_t i = next_; i < script_.ops.size(); ++i) lines.insert(script_.ops[i].line);
  size_t n = lines.size();
  return std::to_string(n) + (n == 1 ? " command" : " commands") + " not run, from line " +
         std::to_string(*lines.begin());
}

bool ScriptRunner::StillUntaken(const Pc& pc) const {
  if (awaiting_ == Awaiting::Nothing || pc.Now() >= resumeAt_) return false;
  return awaiting_ == Awaiting::Keys ? pc.keyboard.Unread() > 0 : pc.mouse.ButtonChangeUnread();
}

bool ScriptRunner::Finished(const Pc& pc) const {
  return next_ >= script_.ops.size() && pc.Now() >= resumeAt_ && !StillUntaken(pc);
}

bool ScriptRunner::Step(Pc& pc) {
  bool delivered = false;
  auto await = [&](Awaiting what) {
    awaiting_ = what;
    resumeAt_ = pc.Now() + kTakeLimitNs;
    delivered = true;
  };
  while (pc.Now() >= resumeAt_ || (awaiting_ != Awaiting::Nothing && !StillUntaken(pc))) {
    if (awaiting_ != Awaiting::Nothing) {
      // Taken (or given up on): what comes next starts now.
      awaiting_ = Awaiting::Nothing;
      resumeAt_ = pc.Now();
    }
    if (next_ >= script_.ops.size()) break;
    const ScriptOp& op = script_.ops[next_++];
    switch (op.type) {
      case ScriptOp::Type::Key:
        pc.keyboard.HostKey(op.ascii, op.scan);
        await(Awaiting::Keys);
        break;
      case ScriptOp::Type::Move:
        // Text-mode scripts name a cell (column, row from 1); the pointer goes to its centre.
        if (pc.video.Mode() == VideoMode::Text80x25) pc.HostPointer(CellCentre(op.x, 8), CellCentre(op.y, 16));
        else pc.HostPointer(op.x, op.y);
        delivered = true;
        break;
      case ScriptOp::Type::Press:
      case ScriptOp::Type::Release:
        pc.mouse.HostButton(op.button, op.type == ScriptOp::Type::Press);
        await(Awaiting::Buttons);
        break;
      case ScriptOp::Type::Wait: resumeAt_ = pc.Now() + op.ms * 1'000'000; break;
      case ScriptOp::Type::Shot: {
        Frame frame;
        RenderFrame(pc, pc.Now(), frame, cells_);
        std::string error;
        if (!WritePng(op.path, frame, error)) Fail(op, error);
        break;
      }
      case ScriptOp::Type::Text: {
        std::ofstream out(op.path, std::ios::binary);
        if (out) out << TextDump(pc);
        if (out) out.close();
        if (!out) Fail(op, "cannot write " + op.path + ": " + std::strerror(errno));
        break;
      }
      case ScriptOp::Type::Quit:
        pc.RequestClose();
        delivered = true;
        break;
    }
  }
  return delivered;
}

}  // namespace zv
