// The AMD module as the engine reads it: where its fields sit, how a track event decodes, and
// the walk that finds the tracks (they carry no length). The module comes from a file: every
// read here is checked against its size.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zv {

namespace amd {
inline constexpr int kInstrumentCount = 26;
inline constexpr uint32_t kInstrumentsOffset = 48;
inline constexpr uint32_t kInstrumentStride = 34;
inline constexpr uint32_t kInstrumentRegisterSkip = 23;  // name bytes before the 11 register bytes
inline constexpr int kInstrumentBytes = 11;
inline constexpr uint32_t kSongLengthOffset = 932;
inline constexpr uint32_t kPatternCountOffset = 933;  // patterns minus 1
inline constexpr uint32_t kOrderListOffset = 934;
inline constexpr int kOrderListLength = 128;
inline constexpr uint32_t kPatternTableOffset = 1072;
inline constexpr int kChannels = 9;
inline constexpr int kRows = 64;
inline constexpr int kMaxTracks = 576;
inline constexpr uint32_t kPatternBytes = 2 * kChannels;
// The module is addressed with 16-bit offsets.
inline constexpr uint32_t kMaxModuleBytes = 0xFFFF;
}  // namespace amd

// One decoded track event.
struct AmdEvent {
  uint8_t note = 0;        // 0 none, 1-12 C..B
  uint8_t octave = 0;      // 0-7
  uint8_t instrument = 0;  // 0 none, 1-31 (1-26 exist)
  uint8_t command = 0;     // 0-15
  uint8_t parameter = 0;   // 0-127
};

inline bool IsSkipToken(uint8_t b) { return (b & 0x80) != 0; }

constexpr AmdEvent DecodeEvent(uint8_t b0, uint8_t b1, uint8_t b2) {
  return AmdEvent{static_cast<uint8_t>(b2 >> 4), static_cast<uint8_t>((b2 >> 1) & 7),
                  static_cast<uint8_t>((b1 >> 4) | (b2 & 1) << 4), static_cast<uint8_t>(b1 & 0x0F),
                  static_cast<uint8_t>(b0 & 0x7F)};
}

// A read-only view of a loaded module with bounds-checked reads: bytes past the end read as 0.
class AmdView {
 public:
  AmdView() = default;
  AmdView(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

  uint32_t Size() const { return size_; }
  bool Has(uint32_t offset, uint32_t count) const { return offset <= size_ && count <= size_ - offset; }
  uint8_t Byte(uint32_t offset) const { return offset < size_ ? data_[offset] : 0; }
  uint16_t Word(uint32_t offset) const { return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8); }

  uint8_t SongLength() const { return Byte(amd::kSongLengthOffset); }
  int PatternCount() const { return Byte(amd::kPatternCountOffset) + 1; }
  uint8_t OrderEntry(int position) const {
    return position < amd::kOrderListLength ? Byte(amd::kOrderListOffset + position) : 0;
  }
  // The 11 register bytes of instrument 1-26; zeros for an instrument the module cannot hold.
  std::array<uint8_t, amd::kInstrumentBytes> Instrument(int number) const;
  uint32_t TrackCountOffset() const { return amd::kPatternTableOffset + amd::kPatternBytes * PatternCount(); }

 private:
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// The offset just past the track whose first token is at `offset`: tokens are walked until 64
// rows are counted or the module ends.
uint32_t TrackEnd(const AmdView& module, uint32_t offset);

// Fills `pointers` (by track number) with the offset of each track record's first token. A
// record whose number is 576 or more is walked over and not stored. Entries of tracks the module
// does not hold stay 0, which the engine plays as an empty track.
void IndexTracks(const AmdView& module, std::span<uint16_t, amd::kMaxTracks> pointers);

// Song number 1-10 -> archive member name.
inline constexpr std::array<std::string_view, 10> kSongMembers = {
    "KAKUKK2.AMD",  "AIRSTRIK.AMD", "DANGERM.AMD", "SHINY.AMD",    "TREMORS.AMD",
    "MURDERIC.AMD", "ORKEMBER.AMD", "SHELTER.AMD", "WVGLIDER.AMD", "NEOINTRO.AMD"};

}  // namespace zv
