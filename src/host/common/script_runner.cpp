#include "host/common/script_runner.h"

#include <cstdio>
#include <fstream>

#include "host/common/frame.h"
#include "host/common/png_writer.h"
#include "pc/pc.h"

namespace zv {

bool ScriptRunner::Step(Pc& pc) {
  bool delivered = false;
  while (next_ < script_.ops.size() && pc.Now() >= resumeAt_) {
    const ScriptOp& op = script_.ops[next_++];
    switch (op.type) {
      case ScriptOp::Type::Key:
        pc.keyboard.HostKey(op.ascii, op.scan);
        delivered = true;
        break;
      case ScriptOp::Type::Move:
        // Text-mode scripts name a cell (column, row from 1); the pointer goes to its centre.
        if (pc.video.Mode() == VideoMode::Text80x25) pc.HostPointer((op.x - 1) * 8 + 4, (op.y - 1) * 16 + 8);
        else pc.HostPointer(op.x, op.y);
        delivered = true;
        break;
      case ScriptOp::Type::Press:
      case ScriptOp::Type::Release:
        pc.mouse.HostButton(op.button, op.type == ScriptOp::Type::Press);
        delivered = true;
        break;
      case ScriptOp::Type::Wait:
        resumeAt_ = pc.Now() + op.ms * 1'000'000;
        break;
      case ScriptOp::Type::Shot: {
        Frame frame;
        RenderFrame(pc, pc.Now(), frame);
        std::string error;
        if (!WritePng(op.path, frame, error)) errors_.push_back("line " + std::to_string(op.line) + ": " + error);
        break;
      }
      case ScriptOp::Type::Text: {
        std::ofstream out(op.path, std::ios::binary);
        out << TextDump(pc);
        if (!out) errors_.push_back("line " + std::to_string(op.line) + ": cannot write " + op.path);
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
