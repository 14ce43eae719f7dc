// The interface's working palette: where each ramp lives and the 768-byte table itself.
// Entries the reader owns at run time (0, 160-230, 231-246, 254, 255) and the label
// colours it names (83-96, 120) are kept out of the ramps that the drawings use.
#pragma once
#include <array>
#include <cstdint>

namespace things {

// A run of palette entries from dark (first) to light (last).
struct Ramp {
  uint8_t first;
  uint8_t count;
  // The entry at position t in 0..1 along the ramp, clamped.
  uint8_t At(double t) const;
  uint8_t Step(int i) const;  // i from 0 (darkest), clamped to the ramp
};

inline constexpr Ramp kMetal{1, 32};    // cool steel, near black to near white
inline constexpr Ramp kGold{33, 16};    // the logo and warm accents
inline constexpr Ramp kViolet{49, 16};  // the magazine's own colour
inline constexpr Ramp kTeal{65, 16};    // arrows
inline constexpr Ramp kRed{97, 16};
inline constexpr Ramp kGreen{113, 7};
inline constexpr Ramp kBlue{121, 16};
inline constexpr Ramp kAmber{137, 16};
inline constexpr Ramp kDusk{153, 7};   // deep violet for recessed trays
inline constexpr Ramp kGlint{247, 7};  // pale highlights

inline constexpr Ramp kRamps[] = {kMetal, kGold, kViolet, kTeal, kRed, kGreen, kBlue, kAmber, kDusk, kGlint};
// The colour `steps` places lighter (negative: darker) within the ramp that holds it; colours
// outside every ramp stay as they are.
uint8_t Shift(uint8_t colour, int steps);

inline constexpr uint8_t kInk = 81;  // outlines, near black
inline constexpr uint8_t kWhite = 82;

// Entries the reader gives meaning to.
inline constexpr uint8_t kBackground = 0;
inline constexpr uint8_t kFirstLabel = 83;  // 83-92 bookmark numbers, 83-89 jukebox labels
inline constexpr uint8_t kSliderTrack = 86;
inline constexpr uint8_t kBackgroundLabel = 95;
inline constexpr uint8_t kSliderBar = 96;
inline constexpr uint8_t kPositionLine = 120;
inline constexpr uint8_t kFirstPictureEntry = 160;
inline constexpr uint8_t kLastPictureEntry = 230;
inline constexpr uint8_t kFirstMenuBar = 231;
inline constexpr uint8_t kLastMenuBar = 246;
inline constexpr uint8_t kHeading = 254;
inline constexpr uint8_t kText = 255;

using Palette = std::array<uint8_t, 768>;  // red, green, blue per entry, 0-63

// The working palette, with the reader's own defaults in the entries it overwrites so that
// previews show what a first start shows.
Palette WorkingPalette();

}  // namespace things
