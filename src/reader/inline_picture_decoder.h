// The decoder of in-article pictures: a 256-colour PCX member fed block by block, cut into
// strips of 16 pixel rows that the caller stores, and the first 71 colours of its palette.
// Nothing of the file is trusted: a picture wider or taller than the strips hold is clipped,
// the rest of its data still read so that the palette after it is found.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "rtl/pcx_runs.h"

namespace zv {

inline constexpr int kMaxStrips = 13;
inline constexpr int kStripRows = 16;
inline constexpr int kMaxPictureWidth = 320;
inline constexpr int kPictureBandFirst = 160;
inline constexpr int kPictureBandColours = 71;  // entries 160-230
inline constexpr int kPictureBandBytes = 3 * kPictureBandColours;
inline constexpr uint32_t kStripBufferBytes = kMaxPictureWidth * kStripRows + 4;

class InlinePictureDecoder {
 public:
  // Strip j (1-based) is complete: an Image of `bytes` bytes at `image`, valid during the call.
  using OnStrip = std::function<void(int j, const uint8_t* image, uint32_t bytes)>;

  // maxStrips and maxWidth: what the strips may hold (the record's height, the room on screen).
  InlinePictureDecoder(int maxStrips, int maxWidth, OnStrip onStrip);

  void Feed(const uint8_t* bytes, size_t count);
  // The member has ended: a strip begun but not complete is handed over as it stands.
  void Finish();
  // Every pixel and all 213 palette bytes have been read.
  bool Done() const { return phase_ == Phase::Done; }

  int Width() const { return width_; }  // from the header
  int Height() const { return height_; }
  int KeptWidth() const { return keptWidth_; }  // columns the strips hold
  int StripsEmitted() const { return emitted_; }
  // Pixel rows of strip j as it is planned: 16, the last one fewer.
  int StripHeight(int j) const;
  const std::array<uint8_t, kPictureBandBytes>& Palette() const { return palette_; }
  int PaletteBytes() const { return paletteBytes_; }

 private:
  enum class Phase { Header, Pixels, Marker, Palette, Done };
  void StartPixels();
  void PutRun(uint8_t value, uint32_t count);
  void EmitStrip();

  int maxStrips_, maxWidth_;
  OnStrip onStrip_;
  Phase phase_ = Phase::Header;
  std::array<uint8_t, 12> header_{};
  int headerBytes_ = 0;
  int width_ = 0, height_ = 0;
  int keptWidth_ = 0, keptStrips_ = 0, keptRows_ = 0;
  int64_t pixelsLeft_ = 0;  // of width x height
  int column_ = 0, row_ = 0;
  PcxRunDecoder runs_{PcxC0::Pixel};
  int emitted_ = 0;
  bool stripTouched_ = false;
  std::array<uint8_t, kStripBufferBytes> strip_{};
  std::array<uint8_t, kPictureBandBytes> palette_{};
  int paletteBytes_ = 0;
};

}  // namespace zv
