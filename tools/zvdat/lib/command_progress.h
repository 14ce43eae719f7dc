// What a long toolkit command tells the person at the terminal: progress while it works (only
// when standard error is a terminal), and warnings always.
#pragma once
#include <string>

namespace zvdat {

class Progress {
 public:
  explicit Progress(std::string command);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Replaces the progress line.
  void Step(const std::string& what);
  void Warn(const std::string& what);
  // Clears the progress line.
  void Done();

 private:
  std::string command_;
  bool terminal_;
  bool shown_ = false;
};

}  // namespace zvdat
