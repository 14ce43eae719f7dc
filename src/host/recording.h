// The card recorded from start to exit (--wav, --opl-log, --vgm): its samples as they are made
// and its register writes with the sample they are heard from. Each file is written beside its
// name and put in place when the run ends, so a failed run leaves no half file.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace zv {

class Pc;

struct RecordingPaths {
  std::optional<std::string> wav, oplLog, vgm;
  bool Any() const { return wav || oplLog || vgm; }
};

class Recording {
 public:
  // Throws std::runtime_error naming a file that cannot be made.
  Recording(Pc& pc, const RecordingPaths& paths);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Makes the samples up to the PC's clock (when no audio clock takes them), then writes and
  // puts the files in place. Throws std::runtime_error when one cannot be written.
  void Finish();

 private:
  struct Files;
  Pc& pc_;
  std::unique_ptr<Files> files_;
};

}  // namespace zv
