/*
 * Turns timed YM3812 register writes into a VGM file and reads such a file back. The writer grows
 * a command stream in data_, with at_ as the VGM time the stream accounts for; a write or a mark
 * first emits the waits that bring at_ up to its own time, so calls must come in time order. A
 * mark ties a stream position to its time and write count, which lets the stream be looped or cut
 * without rescanning it. Finish wraps the stream in header and tag, and ReadVgm walks the commands
 * with a running time of its own.
 */
#include "formats/vgm.h"

#include <algorithm>

#include "pc/zoz2.h"

namespace zv {
namespace {

constexpr uint32_t kVersion = 0x151;
constexpr size_t kHeaderSize = 0x80;  // 1.51 headers end at 0x80
constexpr uint8_t kCmdYm3812 = 0x5A, kCmdWait = 0x61, kCmdWait735 = 0x62, kCmdWait882 = 0x63, kCmdEnd = 0x66,
                  kCmdDataBlock = 0x67;

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  // A field beyond the end reads as 0, which ReadVgm takes to mean that the field is not there.
  if (at + 4 > b.size()) return 0;
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// UTF-8 to UTF-16LE with a terminating 0, as GD3 strings are.
void PutUtf16(std::vector<uint8_t>& out, const std::string& s) {
  auto put = [&](uint32_t u) {
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  std::u8string_view text(reinterpret_cast<const char8_t*>(s.data()), s.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = zv::DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      // Code points above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
      // and 0xDE00.
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  put(0);
}

// Leaves `at` behind the terminating 0, so repeated calls read consecutive strings. Once `end` is
// reached, further calls return empty strings.
std::string GetUtf16(std::span<const uint8_t> b, size_t& at, size_t end) {
  std::string s;
  while (at + 2 <= end) {
    uint32_t u = b[at] | b[at + 1] << 8;
    at += 2;
    if (u == 0) break;
    if (u >= 0xD800 && u < 0xDC00 && at + 2 <= end) {
      uint32_t low = b[at] | b[at + 1] << 8;
      at += 2;
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
    zv::AppendUtf8(s, u);
  }
  return s;
}

}  // namespace

// Adding half the divisor rounds to the nearest. The VGM rate is the coarser one, so neighbouring
// chip samples can share a VGM sample: 4 and 5 both become 4, and ChipSampleOf(4) gives 5.
uint64_t VgmSampleOf(uint64_t chipSample) {
  return (chipSample * kVgmRate + zv::opl2::kSampleRate / 2) / zv::opl2::kSampleRate;
}
uint64_t ChipSampleOf(uint64_t vgmSample) { return (vgmSample * zv::opl2::kSampleRate + kVgmRate / 2) / kVgmRate; }

// Emits waits until at_ reaches the target; a target already reached adds nothing. One command
// holds at most 65535 samples, so a wait of 70000 becomes 65535 and then 4465.
void VgmWriter::WaitUntil(uint64_t vgmSample) {
  while (at_ < vgmSample) {
    uint64_t n = std::min<uint64_t>(vgmSample - at_, 0xFFFF);
    // Waits of 1 to 16 samples fit in one byte, 0x70 to 0x7F.
    if (n <= 16) {
      data_.push_back(static_cast<uint8_t>(0x70 + n - 1));
    } else if (n == 735) {
      data_.push_back(kCmdWait735);
    } else if (n == 882) {
      data_.push_back(kCmdWait882);
    } else {
      data_.insert(data_.end(), {kCmdWait, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
    }
    at_ += n;
  }
}

void VgmWriter::Write(uint64_t chipSample, uint8_t reg, uint8_t value) {
  WaitUntil(VgmSampleOf(chipSample));
  data_.insert(data_.end(), {kCmdYm3812, reg, value});
  ++writes_;
}

// The wait goes into the stream before the position is taken, so whatever follows the mark starts
// exactly at its time.
VgmWriter::Mark VgmWriter::Here(uint64_t chipSample) {
  WaitUntil(VgmSampleOf(chipSample));
  return {data_.size(), at_, chipSample, writes_};
}

void VgmWriter::LoopFrom(const Mark& mark) {
  looped_ = true;
  loopOffset_ = mark.offset;
  loopSample_ = mark.vgmSample;
}

// Time and write count cannot be told from the bytes that remain, so they come back from the mark.
// A mark beyond the present end, as after an earlier and shorter cut, is ignored.
void VgmWriter::CutAt(const Mark& mark) {
  if (mark.offset > data_.size()) return;
  data_.resize(mark.offset);
  at_ = mark.vgmSample;
  writes_ = mark.writes;
  if (looped_ && loopOffset_ >= mark.offset) looped_ = false;  // a loop of nothing is no loop
}

std::vector<uint8_t> VgmWriter::Finish(uint64_t lengthChipSamples, const VgmTags& tags) {
  WaitUntil(std::max(VgmSampleOf(lengthChipSamples), at_));
  // The end command goes into data_ itself, so Finish has to be the last call on a writer.
  data_.push_back(kCmdEnd);
  std::vector<uint8_t> file(kHeaderSize, 0);
  file[0] = 'V', file[1] = 'g', file[2] = 'm', file[3] = ' ';
  Put32(file, 0x08, kVersion);
  Put32(file, 0x18, static_cast<uint32_t>(at_));
  if (looped_) {
    // Header offsets count from their own field, not from the start of the file: a loop at the
    // first command is stored as 0x80 - 0x1C = 0x64.
    Put32(file, 0x1C, static_cast<uint32_t>(kHeaderSize + loopOffset_ - 0x1C));
    Put32(file, 0x20, static_cast<uint32_t>(at_ - loopSample_));
  }
  Put32(file, 0x34, static_cast<uint32_t>(kHeaderSize - 0x34));
  Put32(file, 0x50, kVgmYm3812Clock);
  file.insert(file.end(), data_.begin(), data_.end());
  // GD3: track, game, system and author names in English and Japanese, date, ripper, notes.
  std::vector<uint8_t> strings;
  // Each name is written twice, filling the English and the Japanese slot with the same text.
  for (const std::string* s :
       {&tags.title, &tags.title, &tags.game, &tags.game, &tags.system, &tags.system, &tags.composer, &tags.composer}) {
    PutUtf16(strings, *s);
  }
  for (int i = 0; i < 3; ++i) PutUtf16(strings, "");
  // Set before the tag is appended, while file.size() is still the place where the tag will start.
  Put32(file, 0x14, static_cast<uint32_t>(file.size() - 0x14));
  size_t gd3 = file.size();
  file.resize(gd3 + 12);
  file[gd3] = 'G', file[gd3 + 1] = 'd', file[gd3 + 2] = '3', file[gd3 + 3] = ' ';
  Put32(file, gd3 + 4, 0x100);
  Put32(file, gd3 + 8, static_cast<uint32_t>(strings.size()));
  file.insert(file.end(), strings.begin(), strings.end());
  // The size leaves out the four signature bytes and needs the finished file, so it is filled in
  // last.
  Put32(file, 0x04, static_cast<uint32_t>(file.size() - 4));
  return file;
}

bool LooksLikeVgm(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 'V' && bytes[1] == 'g' && bytes[2] == 'm' && bytes[3] == ' ';
}

VgmFile ReadVgm(std::span<const uint8_t> b) {
  if (!LooksLikeVgm(b) || b.size() < 0x40) throw VgmError("not a VGM file");
  VgmFile f;
  f.version = Get32(b, 0x08);
  uint64_t total = Get32(b, 0x18);
  // From version 1.50 on the header says where the commands start; older files, and a field of 0,
  // mean 0x40.
  size_t data = f.version >= 0x150 && Get32(b, 0x34) ? 0x34 + Get32(b, 0x34) : 0x40;
  // With a shorter header, the bytes at 0x50 are already commands and must not be read as a clock.
  f.ym3812Clock = data > 0x50 ? Get32(b, 0x50) : 0;
  if (f.ym3812Clock == 0) throw VgmError("the VGM file has no YM3812");
  if (Get32(b, 0x1C)) {
    f.looped = true;
    f.loopChipSample = 0;  // found below, from the command position
  }
  size_t loopAt = f.looped ? 0x1C + Get32(b, 0x1C) : 0;
  if (data >= b.size()) throw VgmError("the VGM file's data offset is past its end");
  uint64_t at = 0;
  bool ended = false;
  for (size_t i = data; i < b.size() && !ended;) {
    // The loop offset is a byte position, so its time is known only when the walk arrives there.
    // An offset that matches no command start leaves the loop at sample 0.
    if (f.looped && i == loopAt) f.loopChipSample = ChipSampleOf(at);
    uint8_t c = b[i];
    // Checks that the whole command, `n` bytes with its opcode, is there before its operands are
    // read.
    auto need = [&](size_t n) {
      if (i + n > b.size())
        throw VgmError("VGM command " + std::to_string(c) + " cut short at offset " + std::to_string(i));
    };
    if (c == kCmdYm3812) {
      need(3);
      f.log.writes.push_back({ChipSampleOf(at), b[i + 1], b[i + 2]});
      i += 3;
    } else if (c == kCmdWait) {
      need(3);
      at += b[i + 1] | b[i + 2] << 8;
      i += 3;
    } else if (c == kCmdWait735 || c == kCmdWait882) {
      at += c == kCmdWait735 ? 735 : 882;
      i += 1;
    } else if ((c & 0xF0) == 0x70 || (c & 0xF0) == 0x80) {
      // 0x7n waits n + 1 samples and 0x8n waits n, so 0x70 adds 1 and 0x80 adds 0. The sample that
      // 0x8n also plays belongs to another chip.
      at += (c & 0x0F) + (c >= 0x80 ? 0 : 1);
      i += 1;
    } else if (c == kCmdEnd) {
      ended = true;
    } else if (c == kCmdDataBlock) {
      need(7);
      i += 7 + Get32(b, i + 3);
    } else if (c >= 0x30 && c <= 0x3F) {
      i += 2;
    } else if ((c >= 0x40 && c <= 0x4E) || (c >= 0x4F && c <= 0x5F) || (c >= 0xA0 && c <= 0xBF)) {
      i += (c == 0x4F || c == 0x50) ? 2 : 3;  // other chips' writes: not heard here
    } else if (c >= 0xC0 && c <= 0xDF) {
      i += 4;
    } else if (c >= 0xE0) {
      i += 5;
    } else {
      throw VgmError("unsupported VGM command " + std::to_string(c) + " at offset " + std::to_string(i));
    }
  }
  // The length never falls before the last write, even where the header's total is too small.
  f.log.lengthSamples = std::max(ChipSampleOf(total), f.log.writes.empty() ? 0 : f.log.writes.back().sample);
  if (f.log.lengthSamples > zv::opl2::kMaxLogSamples)
    throw VgmError("the VGM file lasts longer than the " +
                   std::to_string(zv::opl2::kMaxLogSamples / zv::opl2::kSampleRate / 3600) + " hours a log may");
  if (uint32_t gd3 = Get32(b, 0x14); gd3 && 0x14 + gd3 + 12 <= b.size()) {
    size_t g = 0x14 + gd3;
    if (b[g] == 'G' && b[g + 1] == 'd' && b[g + 2] == '3' && b[g + 3] == ' ') {
      // The tag's own size is clipped to the file, so a size that is too large cannot lead
      // GetUtf16 past the end.
      size_t end = std::min(b.size(), g + 12 + Get32(b, g + 8));
      size_t p = g + 12;
      std::string s[8];
      for (std::string& one : s) one = GetUtf16(b, p, end);
      // The even slots hold the English names; the Japanese ones, the date, the ripper and the
      // notes are dropped.
      f.tags.title = s[0], f.tags.game = s[2], f.tags.system = s[4], f.tags.composer = s[6];
    }
  }
  return f;
}

}  // namespace zv
