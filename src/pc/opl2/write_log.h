// Register-write logs: a text record of what a program wrote to the chip and when, one write a
// line as "SAMPLE REG VALUE" (decimal output-sample offset, register and value in hex), '#'
// comments, and "# length_samples N" for the length of the sound. Parsing, and playing such a log
// through the synthesiser.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/opl2/opl2.h"

namespace zv::opl2 {

struct LoggedWrite {
  uint64_t sample = 0;  // the write takes effect before this output sample
  uint8_t reg = 0;
  uint8_t value = 0;
};

struct WriteLog {
  std::vector<LoggedWrite> writes;  // in sample order
  uint64_t lengthSamples = 0;
};

// Longest sound a log may ask for: four hours, which keeps a WAV file below 4 GiB.
inline constexpr uint64_t kMaxLogSamples = uint64_t{4} * 3600 * kSampleRate;

// Without a length line the sound runs one second past the last write, for the release.
inline constexpr uint64_t kDefaultTailSamples = kSampleRate;

class WriteLogError : public std::runtime_error {
 public:
  WriteLogError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
  int Line() const { return line_; }
  const std::string& Message() const { return message_; }  // without the line number

 private:
  int line_;
  std::string message_;
};

// Throws WriteLogError naming the first bad line: a malformed write, a register or value above
// FFh, a sample offset that goes backwards or lies past the length, a second or bad length line.
WriteLog ParseWriteLog(std::string_view text);

// Plays a log: the chip starts reset and each write is applied at its sample.
struct LogPlayer {
  const WriteLog* log = nullptr;
  Chip chip{};
  size_t nextWrite = 0;
  uint64_t position = 0;
};

void StartLog(LogPlayer& player, const WriteLog& log);

// Renders up to `count` samples, fewer at the end of the log; returns how many.
size_t RenderLog(LogPlayer& player, int16_t* out, size_t count);

}  // namespace zv::opl2
