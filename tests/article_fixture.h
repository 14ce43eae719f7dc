// The article reader run through the headless host on a small archive built in the test: fonts
// whose glyphs spell their own codes (so text on the screen can be read back from the pixels),
// interface graphics with a colour per part, and the reader's state kept for inspection.
#pragma once
#include <array>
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
#include "reader/viewer.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"
#include "reader_fixture.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace articletest {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kButtonBase = zvtest::kButtonColour;  // button image i is filled with 100 + i
using zvtest::kEdgeDownColour;
using zvtest::kEdgeUpColour;
inline constexpr uint8_t kArticleSlot = 7;
inline constexpr const char* kArticle = "TEST.TXT";

// Glyph c is the byte c on each of its 16 rows; charset 4 holds the inverse, so the same text
// reads back differently in it.
inline Bytes CodeFont(bool inverted) {
  Bytes font(zv::kFontTableBytes);
  for (int i = 0; i < zv::kFontTableBytes; ++i) font[i] = static_cast<uint8_t>(inverted ? ~(i / 16) : i / 16);
  return font;
}

inline Bytes SolidPcx(int w, int h) {
  zvdat::PcxImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 1);
  return zvdat::WritePcx(image);
}

// A picture whose pixel (x, y) is colour (x + y) % 71, with colour k = (k, 2k, 3k) in 8 bits.
inline zvdat::PcxImage Gradient(int w, int h) {
  zvdat::PcxImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels.push_back(static_cast<uint8_t>((x + y) % 71));
  for (int k = 0; k < 256; ++k) {
    image.palette[3 * k] = static_cast<uint8_t>(k * 3);
    image.palette[3 * k + 1] = static_cast<uint8_t>(k * 2);
    image.palette[3 * k + 2] = static_cast<uint8_t>(k);
  }
  return image;
}

// ZVTHINGS.DAT with palette entry i = (i, i/2, i/4) mod 64 and cursor shapes 2 and 3 solid.
inline Bytes Things() {
  return zvtest::ThingsFile(
      [](int i) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 2 % 64),
                                      static_cast<uint8_t>(i / 4 % 64)};
      },
      true);
}

// The lines "L001", "L002", ...
inline std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    lines.push_back("L" + std::string(n.size() < 3 ? 3 - n.size() : 0, '0') + n);
  }
  return lines;
}

struct Issue {
  zvtest::TempDir dir;
  std::vector<zvdat::Member> members;
  // With `articleLines` >= 0, the article of that many numbered lines.
  explicit Issue(int articleLines = -1) {
    members = {
        {"ZVCHARS2.DAT", CodeFont(false)},    {"ZVCHARS4.DAT", CodeFont(true)}, {"ZV17_1.PCX", SolidPcx(640, 400)},
        {"ZV17LG12.PCX", SolidPcx(640, 480)}, {"U6.PCX", SolidPcx(320, 200)},   {"ZVTHINGS.DAT", Things()},
    };
    if (articleLines >= 0) Add(kArticle, zvdat::StoredArticle(NumberedLines(articleLines)));
  }
  void Add(std::string name, Bytes data) { members.push_back({std::move(name), std::move(data)}); }
  // The issue's own article of content slot `slot` as `lines` numbered lines, with each of its
  // pictures a gradient of 64 x 208.
  void AddIssueArticle(uint8_t slot, int lines) {
    zv::ContentTable table;
    zv::BuildContentTable(table);
    Add(table.slots[slot].target.str(), zvdat::StoredArticle(NumberedLines(lines)));
    for (int n = 1; n <= zv::kPictures; ++n)
      if (table.pictureTable[n].slot == slot) Add(std::to_string(n) + ".PCX", zvdat::WritePcx(Gradient(64, 208)));
  }
  void Write() const { zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive(members)); }
  zv::PcOptions Options() const { return zvtest::IssueOptions(dir.path()); }
  // Writes `config` as the reader itself saves it.
  void WriteConfig(const zv::Config& config) const {
    zv::Pc pc(Options());
    zv::Config saved = config;
    std::array<uint8_t, 768> palette{};
    std::copy(config.textColours.begin(), config.textColours.end(), palette.begin() + 254 * 3);
    zv::WriteConfig(pc, saved, palette);
  }
};

// Gets past the title picture.
inline constexpr const char* kPastTitle = zvtest::kToMenu;

// The reader started up, then `body` run on its state while the script plays. The run ends
// when the body returns, when the script runs out while the program waits (the state is then
// as it was at that moment) or when the program ends.
class ArticleRun : public zvtest::ScreenProbe {
 public:
  ArticleRun(const Issue& issue, const std::string& script, const std::function<void(zv::Zv17&)>& body,
             const std::function<void(zv::Pc&)>& prepare = {}, zv::PcOptions options = {}) {
    if (options.dosDirectory == ".") options = issue.Options();
    issue.Write();
    pc = std::make_unique<zv::Pc>(options);
    if (prepare) prepare(*pc);
    pc->console.SetMirror([this](std::string_view s) { console += s; });
    std::string error;
    // A last step after a pause, so the program settles before the run ends (a poll that
    // finds nothing after the last step ends it).
    auto parsed = zv::ParseScript(std::string(kPastTitle) + script + "wait 100\ntext /dev/null\n", error);
    if (!parsed) throw std::invalid_argument("script " + error);
    zv::HeadlessHost host(*pc, std::move(*parsed));
    z = std::make_unique<zv::Zv17>(*pc);
    try {
      zv::StartUp(*z);
      heapBefore = pc->heap.BlocksInUse();
      body(*z);
      returned = true;
    } catch (const zv::RunEnded&) {
    } catch (const zv::HaltException& halt) {
      haltCode = halt.code;
    } catch (const zv::CloseRequest&) {
    }
    errors = host.Errors();
  }

  // The 8 pixels of a glyph row as the byte that drew them (ink = not 0).
  uint8_t CellByte(int x, int y) const {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i)
      if (Shown(x + i, y) != 0) b = static_cast<uint8_t>(b | 0x80 >> i);
    return b;
  }
  // `n` characters of text drawn at (x, y) in a code font.
  std::string TextAt(int x, int y, int n, bool inverted = false) const {
    std::string s;
    for (int i = 0; i < n; ++i) {
      uint8_t b = CellByte(x + 8 * i, y + 3);
      s.push_back(static_cast<char>(inverted ? ~b : b));
    }
    return s;
  }
  // The first four characters of text row r (1-16).
  std::string Row(int r, bool inverted = false) const { return TextAt(0, 56 + 16 * r, 4, inverted); }
  std::string PositionLine() const { return TextAt(24, 5, 26); }

  std::unique_ptr<zv::Zv17> z;
  bool returned = false;
  int haltCode = -1;
  size_t heapBefore = 0;
};

// An article of `lines` in slot 7 (author "AU", title "TI"), opened at `startLine`.
inline std::function<void(zv::Zv17&)> OpenArticle(int16_t startLine = 1, bool exportAllowed = true) {
  return [=](zv::Zv17& z) {
    z.content.slots[kArticleSlot].author = "AU";
    z.content.slots[kArticleSlot].title = "TI";
    zv::ShowArticle(zv::ViewerPartsOf(z), kArticle, kArticleSlot, exportAllowed, static_cast<uint16_t>(startLine));
  };
}

}  // namespace articletest
