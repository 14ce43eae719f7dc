/*
 * A state machine that turns PCX bytes, fed in blocks of any size, into image strips and a short
 * palette. Feed passes through the header, pixel, marker and palette phases; StartPixels fixes the
 * clipping limits, PutRun paints runs into the single strip buffer, and EmitStrip hands that
 * buffer to the callback and clears it. Finish belongs after the last Feed, or a partly painted
 * strip of a truncated member is lost.
 */
#include "reader/inline_picture_decoder.h"

#include <algorithm>

namespace zv {

namespace {
constexpr int kHeaderBytes = 128;
}

InlinePictureDecoder::InlinePictureDecoder(int maxStrips, int maxWidth, OnStrip onStrip)
    : maxStrips_(std::clamp(maxStrips, 0, kMaxStrips)),
      maxWidth_(std::clamp(maxWidth, 0, kMaxPictureWidth)),
      onStrip_(std::move(onStrip)) {}

int InlinePictureDecoder::StripHeight(int j) const {
  // With 40 kept rows, strips 1 to 3 have 16, 16 and 8 rows, and strip 4 would have 0.
  return std::clamp(keptRows_ - kStripRows * (j - 1), 0, kStripRows);
}

void InlinePictureDecoder::StartPixels() {
  auto word = [&](int at) { return header_[at] | header_[at + 1] << 8; };
  // The header holds inclusive corners as little-endian words, so columns 0 to 319 give a width of
  // 320.
  width_ = word(8) - word(4) + 1;
  height_ = word(10) - word(6) + 1;
  if (width_ <= 0 || height_ <= 0) {
    // Nothing to decode, and without the pixels the palette cannot be found.
    phase_ = Phase::Done;
    return;
  }
  keptWidth_ = std::min(width_, maxWidth_);
  // Rounds up, so a height of 40 needs 39 / 16 + 1 = 3 strips. With no column to keep, no strip is
  // planned.
  keptStrips_ = keptWidth_ > 0 ? std::min((height_ - 1) / kStripRows + 1, maxStrips_) : 0;
  keptRows_ = std::min(height_, keptStrips_ * kStripRows);
  // Counts clipped pixels too. Both sides can reach 65,536, whose product does not fit 32 bits.
  pixelsLeft_ = static_cast<int64_t>(width_) * height_;
  phase_ = Phase::Pixels;
}

void InlinePictureDecoder::EmitStrip() {
  int j = emitted_ + 1;
  int h = StripHeight(j);
  auto w = static_cast<uint16_t>(keptWidth_);
  strip_[0] = static_cast<uint8_t>(w);
  strip_[1] = static_cast<uint8_t>(w >> 8);
  strip_[2] = static_cast<uint8_t>(h);
  strip_[3] = 0;
  emitted_ = j;
  if (onStrip_) onStrip_(j, strip_.data(), static_cast<uint32_t>(keptWidth_ * h + 4));
  // The next strip starts from zeros, so rows that a truncated member never supplies do not show
  // pixels of the previous strip.
  std::fill(strip_.begin() + 4, strip_.end(), 0);
  stripTouched_ = false;
}

void InlinePictureDecoder::PutRun(uint8_t value, uint32_t count) {
  // Moves the picture's colours into its own palette band: value 0 becomes 160, value 70 becomes
  // 230.
  auto pixel = static_cast<uint8_t>(value + kPictureBandFirst);
  while (count > 0 && pixelsLeft_ > 0) {
    // One stretch within the current row.
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(width_ - column_));
    if (row_ < keptRows_ && column_ < keptWidth_) {
      // Paints only the kept part of the stretch. At column 300 of a 400-wide picture with 320
      // kept, a run of 50 fills 300 to 319, yet column_ still advances to 350.
      int stop = std::min(keptWidth_, column_ + static_cast<int>(n));
      uint8_t* at = strip_.data() + 4 + (row_ % kStripRows) * keptWidth_;
      std::fill(at + column_, at + stop, pixel);
      stripTouched_ = true;
    }
    column_ += static_cast<int>(n);
    count -= n;
    pixelsLeft_ -= n;
    if (column_ == width_) {
      column_ = 0;
      ++row_;
      // A strip is due after every 16th row and after the last kept row, so 40 kept rows emit at
      // 16, 32 and 40. Rows below the kept ones emit nothing.
      if (row_ <= keptRows_ && (row_ % kStripRows == 0 || row_ == keptRows_)) EmitStrip();
    }
  }
  if (pixelsLeft_ == 0) phase_ = Phase::Marker;
}

void InlinePictureDecoder::Feed(const uint8_t* bytes, size_t count) {
  size_t i = 0;
  while (i < count && phase_ != Phase::Done) {
    switch (phase_) {
      case Phase::Header: {
        size_t n = std::min(count - i, static_cast<size_t>(kHeaderBytes - headerBytes_));
        // All 128 header bytes are counted, but only the first 12, which hold the corners, are
        // stored.
        for (size_t k = 0; k < n; ++k, ++headerBytes_)
          if (headerBytes_ < static_cast<int>(header_.size())) header_[headerBytes_] = bytes[i + k];
        i += n;
        if (headerBytes_ == kHeaderBytes) StartPixels();
        break;
      }
      case Phase::Pixels: {
        // A count's value may be the next block's first byte.
        PcxRun run = runs_.Feed(bytes[i++]);
        if (run.count > 0) PutRun(run.value, static_cast<uint32_t>(run.count));
        break;
      }
      case Phase::Marker:
        ++i;  // the palette marker, not looked at
        phase_ = Phase::Palette;
        break;
      case Phase::Palette: {
        size_t n = std::min(count - i, static_cast<size_t>(kPictureBandBytes - paletteBytes_));
        std::copy(bytes + i, bytes + i + n, palette_.begin() + paletteBytes_);
        paletteBytes_ += static_cast<int>(n);
        i += n;
        if (paletteBytes_ == kPictureBandBytes) phase_ = Phase::Done;
        break;
      }
      case Phase::Done: break;
    }
  }
}

void InlinePictureDecoder::Finish() {
  // EmitStrip clears stripTouched_, so a member that ends exactly on a strip boundary adds no
  // empty strip.
  if (phase_ == Phase::Pixels && stripTouched_ && emitted_ < keptStrips_) EmitStrip();
}

}  // namespace zv
