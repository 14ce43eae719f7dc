// The card recorded from start to exit (--wav, --opl-log, --vgm): its samples as they are made
// and its register writes with the sample they are heard from. Each file is written under a
// temporary name beside its own and renamed into place when the run ends, and only when the run
// got somewhere: a run that failed before the program played anything leaves the file that was
// there as it was, and no temporary file.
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
  // Makes the temporary files, so that a path that cannot be written is found before the run.
  // Throws std::runtime_error naming the file.
  Recording(Pc& pc, const RecordingPaths& paths);
  ~Recording();  // removes what was not put in place
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Whether a run that ended with `exitCode` is worth keeping: it ended well, or it failed
  // after the program had played something on the card.
  bool WorthKeeping(int exitCode) const;
  // Makes the samples up to the PC's clock (when no audio clock takes them), then writes and
  // puts the files in place. Throws std::runtime_error when one cannot be written.
  void Finish();

 private:
  struct Files;
  Pc& pc_;
  std::unique_ptr<Files> files_;
};

}  // namespace zv
