/*
 * Turns the text of a register-write log into a checked list of writes and feeds that list to the
 * chip while rendering. Parsing goes line by line and stops at the first bad one with an
 * exception; the checks that need the whole log come last. Playback relies on what parsing
 * established: writes in sample order and none past the length. StartLog must come before
 * RenderLog, which can then be called repeatedly, since the player keeps the place between calls.
 */
#include "pc/opl2/write_log.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zv::opl2 {
namespace {

constexpr std::string_view kLengthKey = "length_samples";

// Dropping '\r' as well lets logs with CRLF line ends parse.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits on spaces and tabs.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    size_t b = s.find_first_not_of(" \t", i);
    if (b == std::string_view::npos) break;
    size_t e = s.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = s.size();
    words.push_back(s.substr(b, e - b));
    i = e;
  }
  return words;
}

// Succeeds only if the whole word is digits of the base: signs, trailing characters and values
// past 64 bits all give nullopt. from_chars takes no 0x prefix, so it is removed first; a bare
// "0x" keeps it and fails at the 'x'.
std::optional<uint64_t> ParseNumber(std::string_view word, int base) {
  if (base == 16 && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

uint8_t ParseByte(std::string_view word, const char* what, int line) {
  std::optional<uint64_t> v = ParseNumber(word, 16);
  if (!v) throw WriteLogError(line, std::string(what) + " '" + std::string(word) + "' is not a hex number");
  if (*v > 0xFF) throw WriteLogError(line, std::string(what) + " '" + std::string(word) + "' is above FF");
  return static_cast<uint8_t>(*v);
}

}  // namespace

WriteLog ParseWriteLog(std::string_view text) {
  WriteLog log;
  std::optional<uint64_t> length;
  int lengthLine = 0;
  int line = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    // Without a final newline this goes one past the size, which ends the loop.
    start = end + 1;
    ++line;

    std::string_view content = Trim(raw);
    if (content.empty()) continue;
    if (content[0] == '#') {
      std::vector<std::string_view> words = Words(content.substr(1));
      if (words.empty() || words[0] != kLengthKey) continue;  // an ordinary comment
      if (length)
        throw WriteLogError(line, "second length line (the first is on line " + std::to_string(lengthLine) + ")");
      // Exactly two words, so text after the number is an error too.
      std::optional<uint64_t> n = words.size() == 2 ? ParseNumber(words[1], 10) : std::nullopt;
      if (!n) throw WriteLogError(line, "expected '# length_samples N' with a decimal N");
      if (*n > kMaxLogSamples)
        throw WriteLogError(line, "length " + std::to_string(*n) + " is above the limit of " +
                                      std::to_string(kMaxLogSamples) + " samples");
      length = n;
      lengthLine = line;
      continue;
    }

    size_t hash = content.find('#');
    std::vector<std::string_view> words = Words(Trim(content.substr(0, hash)));
    if (words.size() != 3) throw WriteLogError(line, "expected 'SAMPLE REG VALUE', got '" + std::string(content) + "'");
    std::optional<uint64_t> sample = ParseNumber(words[0], 10);
    if (!sample) throw WriteLogError(line, "sample offset '" + std::string(words[0]) + "' is not a decimal number");
    if (*sample > kMaxLogSamples)
      throw WriteLogError(line, "sample offset " + std::to_string(*sample) + " is above the limit of " +
                                    std::to_string(kMaxLogSamples));
    // Equal offsets are allowed and keep their order in the text, as register writes can depend on
    // it.
    if (!log.writes.empty() && *sample < log.writes.back().sample) {
      throw WriteLogError(line, "sample offset " + std::to_string(*sample) + " is before the previous write's " +
                                    std::to_string(log.writes.back().sample));
    }
    LoggedWrite w;
    w.sample = *sample;
    w.reg = ParseByte(words[1], "register", line);
    w.value = ParseByte(words[2], "value", line);
    log.writes.push_back(w);
  }

  // The length line may stand anywhere in the log, so this check waits for the last write. A write
  // exactly at the length passes.
  if (length) {
    for (size_t i = 0; i < log.writes.size(); ++i) {
      if (log.writes[i].sample > *length) {
        throw WriteLogError(lengthLine, "length " + std::to_string(*length) + " ends before the write at sample " +
                                            std::to_string(log.writes[i].sample));
      }
    }
    log.lengthSamples = *length;
  } else {
    // A last write at sample 1,000 gives 1,000 + 49,716 = 50,716 samples; an empty log gives just
    // the tail.
    log.lengthSamples =
        std::min(kMaxLogSamples, (log.writes.empty() ? 0 : log.writes.back().sample) + kDefaultTailSamples);
  }
  return log;
}

// The player keeps only a pointer, so the log must outlive playback and stay unchanged.
void StartLog(LogPlayer& player, const WriteLog& log) {
  player.log = &log;
  Reset(player.chip);
  player.nextWrite = 0;
  player.position = 0;
}

size_t RenderLog(LogPlayer& player, int16_t* out, size_t count) {
  const WriteLog& log = *player.log;
  size_t done = 0;
  while (done < count && player.position < log.lengthSamples) {
    // Applies everything due before rendering. Afterwards the next write lies beyond the position,
    // so n below is at least 1 and the loop advances. A write at the length itself is never
    // applied.
    while (player.nextWrite < log.writes.size() && log.writes[player.nextWrite].sample <= player.position) {
      const LoggedWrite& w = log.writes[player.nextWrite++];
      Write(player.chip, w.reg, w.value);
    }
    uint64_t until = log.lengthSamples;
    if (player.nextWrite < log.writes.size()) until = std::min(until, log.writes[player.nextWrite].sample);
    // With a write at 100 and calls of 64 samples, the first call renders 64; the second renders
    // 36, applies the write, then renders 28.
    size_t n = static_cast<size_t>(std::min<uint64_t>(until - player.position, count - done));
    Render(player.chip, out + done, n);
    done += n;
    player.position += n;
  }
  return done;
}

}  // namespace zv::opl2
