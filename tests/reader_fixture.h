// A graphical reader run whole through the headless host against a small archive built in the
// test, with interface graphics whose every part has a colour of its own, so that what lies on
// the screen can be told apart by its palette index alone.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content_table.h"
#include "formats/pcx.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/config.h"
#include "reader/startup.h"
#include "reader/zv17.h"
#include "reader/zv17_state.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace zvtest {

using Bytes = std::vector<uint8_t>;

// Palette indices of the interface parts in Things().
inline constexpr uint8_t kButtonColour = 100;  // button image i is filled with 100 + i
inline constexpr uint8_t kBottomBarColour = 50, kTopBarColour = 51;
inline constexpr uint8_t kRadioOffColour = 60, kRadioOnColour = 61;

// A title picture of diagonal grey bands.
inline Bytes BandedPcx(int w, int h) {
  zvdat::PcxImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels.push_back(static_cast<uint8_t>((x + y) / 8 % 64));
  for (int i = 0; i < 64; ++i)
    image.palette[3 * i] = image.palette[3 * i + 1] = image.palette[3 * i + 2] = static_cast<uint8_t>(4 * i);
  return zvdat::WritePcx(image);
}

inline constexpr uint8_t kEdgeDownColour = 72, kEdgeUpColour = 73;  // cursor shapes 2 and 3, when solid

// ZVTHINGS.DAT in its fixed layout: palette entry i is colour(i), each button image and bar a
// solid colour of its own. Cursor shape 1 is transparent; shapes 2 and 3 are too unless
// `solidEdgeCursors`.
inline Bytes ThingsFile(const std::function<std::array<uint8_t, 3>(int)>& colour, bool solidEdgeCursors) {
  Bytes b(zv::kThingsBytes, 0);
  for (int i = 0; i < 256; ++i) {
    std::array<uint8_t, 3> c = colour(i);
    std::copy(c.begin(), c.end(), b.begin() + 3 * i);
  }
  auto fill = [&](size_t at, size_t bytes, uint8_t value) {
    std::fill(b.begin() + static_cast<long>(at + 4), b.begin() + static_cast<long>(at + bytes), value);
  };
  for (int i = 1; i <= 20; ++i) fill(768 + (i - 1) * 1093u, 1093, static_cast<uint8_t>(kButtonColour + i));
  for (int i = 21; i <= 22; ++i) fill(22'628 + (i - 21) * 2215u, 2215, static_cast<uint8_t>(kButtonColour + i));
  fill(27'058, 45'444, kBottomBarColour);
  fill(72'502, 50'564, kTopBarColour);
  if (solidEdgeCursors) {
    fill(123'066 + 260, 260, kEdgeDownColour);
    fill(123'066 + 520, 260, kEdgeUpColour);
  }
  fill(123'846, 733, kRadioOffColour);
  fill(123'846 + 733, 733, kRadioOnColour);
  return b;
}

// The menus' interface graphics: every cursor shape transparent, so the cursor never shows in
// video memory.
inline Bytes Things() {
  return ThingsFile(
      [](int i) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i * 3 % 64),
                                      static_cast<uint8_t>(i * 7 % 64)};
      },
      false);
}

// A PC on the issue's directory: no sound card, a fixed clock.
inline zv::PcOptions IssueOptions(const std::filesystem::path& dir) {
  zv::PcOptions o;
  o.dosDirectory = dir;
  o.adlib = false;
  o.clockSeed = 1;
  return o;
}

// What a run leaves on the screen of its PC.
struct ScreenProbe {
  std::unique_ptr<zv::Pc> pc;
  std::string console;
  std::vector<std::string> errors;

  // Palette index at (x, y) of the page on the screen, or of page 0 / 1.
  uint8_t Shown(int x, int y) const { return pc->video.Vram()[pc->video.DisplayStart() + y * 640u + x]; }
  uint8_t OnPage(int page, int x, int y) const { return pc->video.Vram()[(page * 400u + y) * 640u + x]; }
  std::array<uint8_t, 3> Dac(int entry) const {
    const uint8_t* d = pc->video.Dac() + 3 * entry;
    return {d[0], d[1], d[2]};
  }
};

// A reader's directory: the archive with solid-block glyphs, and optionally a ZV17.CFG.
struct ReaderIssue {
  TempDir dir;
  ReaderIssue() {
    std::vector<zvdat::Member> members = {
        {"ZVCHARS2.DAT", Bytes(zv::kFontTableBytes, 0xFF)},
        {"ZV17_1.PCX", BandedPcx(640, 400)},
        {"ZV17LG12.PCX", BandedPcx(640, 480)},
        {"U6.PCX", BandedPcx(320, 200)},
        {"ZVTHINGS.DAT", Things()},
    };
    WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members));
  }
  zv::PcOptions Options() const { return IssueOptions(dir.path()); }
  // Writes `config` as the reader itself saves it.
  void WriteConfig(zv::Config config) const {
    zv::Pc pc(Options());
    std::array<uint8_t, 768> palette{};
    std::copy(config.textColours.begin(), config.textColours.end(), palette.begin() + 254 * 3);
    zv::WriteConfig(pc, config, palette);
  }
  bool HasConfig() const { return std::filesystem::exists(dir / "ZV17.CFG"); }
  Bytes Config() const { return ReadBytes(dir / "ZV17.CFG"); }
};

// Gets past the title picture into menu 1.
inline constexpr const char* kToMenu = "wait 100\nkey Space\nwait 300\n";

// One run of `entry` on a Pc of its own, kept for inspection after the run. A script that ends
// while the program still runs leaves the PC as it was at that moment.
class ReaderRun : public ScreenProbe {
 public:
  ReaderRun(const zv::PcOptions& options, const std::string& scriptText, zv::ProgramEntry entry = zv::Zv17Main,
            const std::function<void(zv::Pc&)>& prepare = {}) {
    pc = std::make_unique<zv::Pc>(options);
    if (prepare) prepare(*pc);
    std::string error;
    // The run ends as soon as the last step is taken, a final wait included; the text dump
    // after it makes the program settle for that long first.
    auto script = zv::ParseScript(scriptText + "wait 100\ntext /dev/null\n", error);
    if (!script) throw std::invalid_argument("script " + error);
    pc->console.SetMirror([this](std::string_view s) { console += s; });
    zv::HeadlessHost host(*pc, std::move(*script));
    result = zv::RunProgram(*pc, entry, {});
    errors = host.Errors();
  }
  ReaderRun(const ReaderRun&) = delete;
  ReaderRun& operator=(const ReaderRun&) = delete;

  bool Exited() const { return console.find("Exiting...") != std::string::npos; }

  zv::ProgramResult result;
};

// Where menu m of the issue's content table stands on the screen: its slots as rows in slot
// order (16 at most), each row 16 lines high, the list centred between the bars (row 1 at line
// 72 + 8 x (16 - rows)), each bar reaching 4 pixels per caption character (75 at most) either
// side of the middle.
struct MenuRows {
  int rows = 0;
  std::array<int, 17> slots{};  // slots[r]: the slot on row r, 1..rows
  int halfWidth = 0;
  int RowTop(int r) const { return 72 + 8 * (16 - rows) + 16 * (r - 1); }
};

inline MenuRows Layout(uint8_t m) {
  zv::ContentTable table;
  zv::BuildContentTable(table);
  MenuRows menu;
  size_t longest = 0;
  for (int s = 1; s <= zv::kSlots; ++s) {
    if (table.slots[s].menu != m || menu.rows == 16) continue;
    menu.slots[++menu.rows] = s;
    longest = std::max(longest, table.slots[s].caption.size());
  }
  menu.halfWidth = 4 * static_cast<int>(std::min<size_t>(longest, 75));
  return menu;
}

// The row of content slot `slot` in menu m (0: none).
inline int RowOf(uint8_t m, int slot) {
  MenuRows l = Layout(m);
  for (int r = 1; r <= l.rows; ++r)
    if (l.slots[r] == slot) return r;
  return 0;
}

// A text of `length` solid glyphs at (x, y) in `colour`, and nothing of it beyond its end.
inline void ExpectText(const ReaderRun& run, int x, int y, int length, uint8_t colour, const std::string& what) {
  EXPECT_EQ(run.Shown(x, y), colour) << what << " at " << x << "," << y;
  EXPECT_EQ(run.Shown(x + 8 * length - 1, y + 15), colour) << what << " at " << x << "," << y;
  if (x + 8 * length < 640) {
    EXPECT_NE(run.Shown(x + 8 * length, y + 15), colour) << what << " at " << x << "," << y;
  }
}

// The menu whose row bars lie on the screen (0: none): its first and last bars where they
// belong and nothing just outside them.
inline int ShownMenu(const ReaderRun& run) {
  for (int m = 1; m <= zv::kMenus; ++m) {
    MenuRows l = Layout(static_cast<uint8_t>(m));
    if (l.rows == 0) continue;
    int left = 301 - l.halfWidth, right = 348 + l.halfWidth;
    int top = l.RowTop(1), bottom = l.RowTop(l.rows) + 15;
    if (run.Shown(left, top) == 231 && run.Shown(right, top) == 231 && run.Shown(left - 1, top) == 0 &&
        run.Shown(right + 1, top) == 0 && run.Shown(left, bottom) == 230 + l.rows && run.Shown(left, top - 1) == 0 &&
        run.Shown(left, bottom + 1) == 0)
      return m;
  }
  return 0;
}

// Row r of a menu, in screen pixels, away from the caption's ink.
inline std::pair<int, int> RowPoint(const MenuRows& l, int r) { return {304 - l.halfWidth, l.RowTop(r) + 8}; }

// The rows (1-16) whose bar entries hold `colour` in the DAC.
inline std::vector<int> RowsWithColour(const ReaderRun& run, std::array<uint8_t, 3> colour) {
  std::vector<int> rows;
  for (int r = 1; r <= 16; ++r)
    if (run.Dac(230 + r) == colour) rows.push_back(r);
  return rows;
}

}  // namespace zvtest
