/*
 * Keeps a single status line on standard error that each step overwrites, and wipes it before a
 * warning or on destruction.
 */
#include "zvdat/lib/command_progress.h"

#include <unistd.h>

#include <cstdio>

namespace zvdat {

Progress::Progress(std::string command) : command_(std::move(command)), terminal_(isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() { Done(); }

void Progress::Step(const std::string& what) {
  if (!terminal_) return;
  std::fprintf(stderr, "\r\033[K%s: %s", command_.c_str(), what.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Warn(const std::string& what) {
  Done();
  std::fprintf(stderr, "%s: warning: %s\n", command_.c_str(), what.c_str());
}

void Progress::Done() {
  // shown_ is set only by a step on a terminal, so redirected output gets no escape codes.
  if (shown_) std::fprintf(stderr, "\r\033[K");
  shown_ = false;
}

}  // namespace zvdat
