// The reader's start-up sequence, the frame repaint after full-screen pictures and the working
// palette.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zv {

class Pc;
struct Config;
struct Display;
struct Zv17;

inline constexpr uint32_t kThingsBytes = 125'312;
inline constexpr uint32_t kBottomBarOffset = 27'058;
inline constexpr uint16_t kBottomBarBytes = 640 * 71 + 4;
inline constexpr uint16_t kTopBarBytes = 640 * 79 + 4;

// The title picture for r = Random(100) + 1.
std::string_view TitlePicture(int r);

// Steps 1 to 18: archive, hint, mouse, settings, title picture, mode, charset, interface
// graphics, cursor, palette, content table, music, cursor shown. Ends the program on failure.
void StartUp(Zv17& z);
void ReloadFrame(Zv17& z);
void SetWorkingPalette(Pc& pc, Display& display, const Config& config, const std::array<uint8_t, 768>& workingPalette);
// Shows pictures one after the other full screen, then brings the frame back; a mode that
// cannot be set again leads to the exit screen.
void ShowPictures(Zv17& z, std::initializer_list<std::string_view> names);

}  // namespace zv
