// While a sound device is looked for, the ALSA library's own complaints (a dozen lines on a
// machine without a sound card) are kept off standard error; the host says it in one line.
#pragma once

namespace zv {

class QuietAlsa {
 public:
  QuietAlsa();   // drops ALSA's messages, when the library is there at all
  ~QuietAlsa();  // its own printing again
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_ = nullptr;
};

}  // namespace zv
