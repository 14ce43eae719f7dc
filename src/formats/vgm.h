// VGM 1.51 chip-music logs of the AdLib card's YM3812: a writer fed with register writes at
// the chip's sample times (49,716 Hz; VGM counts 44,100 Hz samples), with the GD3 tag and a loop
// point, and a reader that turns a log back into timed writes.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/opl2/write_log.h"

namespace zv {

inline constexpr uint32_t kVgmYm3812Clock = 3'579'545;
inline constexpr uint32_t kVgmRate = 44'100;

struct VgmTags {
  std::string title;
  std::string composer;
  std::string game = "Zentravolia 17";
  std::string system = "IBM PC AT, AdLib";
};

// The VGM sample of a chip sample and back, each rounded to the nearest.
uint64_t VgmSampleOf(uint64_t chipSample);
uint64_t ChipSampleOf(uint64_t vgmSample);

class VgmWriter {
 public:
  // A place in the commands: where the next command goes, and the time it is at.
  struct Mark {
    size_t offset = 0;  // in the commands
    uint64_t vgmSample = 0;
    uint64_t chipSample = 0;
    size_t writes = 0;  // register writes before it
  };

  // A write heard from chip sample `chipSample`; samples never go back.
  void Write(uint64_t chipSample, uint8_t reg, uint8_t value);
  // The place at chip sample `chipSample` (at or after the last write so far).
  Mark Here(uint64_t chipSample);
  // The loop starts at `mark` (the latest call counts).
  void LoopFrom(const Mark& mark);
  void MarkLoop(uint64_t chipSample) { LoopFrom(Here(chipSample)); }
  // Drops every command after `mark`: the file ends there (Finish with its chip sample).
  void CutAt(const Mark& mark);
  // The whole file for `lengthChipSamples` of sound.
  std::vector<uint8_t> Finish(uint64_t lengthChipSamples, const VgmTags& tags);
  size_t WriteCount() const { return writes_; }

 private:
  void WaitUntil(uint64_t vgmSample);

  std::vector<uint8_t> data_;
  uint64_t at_ = 0;  // VGM samples the commands so far account for
  size_t writes_ = 0;
  bool looped_ = false;
  size_t loopOffset_ = 0;  // in data_
  uint64_t loopSample_ = 0;
};

struct VgmError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct VgmFile {
  zv::opl2::WriteLog log;  // writes at chip samples, length the file's total
  uint32_t version = 0;
  uint32_t ym3812Clock = 0;
  bool looped = false;
  uint64_t loopChipSample = 0;
  VgmTags tags;
};

bool LooksLikeVgm(std::span<const uint8_t> bytes);
// Throws VgmError for a file that is not a VGM with a YM3812, whose commands are cut short or
// unknown, or that lasts longer than a write log may (kMaxLogSamples).
VgmFile ReadVgm(std::span<const uint8_t> bytes);

}  // namespace zv
