// Shared pieces of the ZV17B tests: a small issue built with the toolkit, the way through the
// menus by script, and the text screen read back from a script's text dump.
#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/text_content.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "test_support.h"
#include "textreader/text_settings.h"
#include "zvdat/lib/archive_file.h"

namespace zvtr {

inline zv::TextContentTable Table() {
  zv::TextContentTable table;
  zv::BuildTextContentTable(table);
  return table;
}

// The first article entry of `menu` (0 when it has none).
inline int FirstArticle(int menu) {
  zv::TextContentTable t = Table();
  for (int e = 1; e <= 100; ++e)
    if (t.entries[e].menu == menu && t.entries[e].kind == zv::TextEntryKind::Article) return e;
  return 0;
}

// The position of entry `e` within its menu, from 1.
inline int PositionInMenu(int e) {
  zv::TextContentTable t = Table();
  int k = 0;
  for (int i = 1; i <= e; ++i)
    if (t.entries[i].menu == t.entries[e].menu) ++k;
  return k;
}

// Script lines that choose entry `e` in the menu on screen.
inline std::string Choose(int e) {
  int k = PositionInMenu(e);
  std::string s = "key Home\n";
  if (k > 1) s += "key Down " + std::to_string(k - 1) + "\n";
  return s + "key Enter\nwait 20\n";
}

// Script lines that lead from menu 1 to `menu` through the submenu entries.
inline std::string PathTo(int menu) {
  if (menu == 1) return {};
  zv::TextContentTable t = Table();
  for (int e = 1; e <= 100; ++e) {
    const auto& entry = t.entries[e];
    std::string target = entry.target.str();
    target.erase(0, target.find_first_not_of(' '));  // targets may start with blanks
    if (entry.kind == zv::TextEntryKind::Submenu && entry.menu != 0 && entry.menu != menu &&
        target == std::to_string(menu))
      return PathTo(entry.menu) + Choose(e);
  }
  return {};
}

// Every article of the table with `lines` lines "Line 1".., the six charsets and `extra`.
inline void WriteIssue(const zvtest::TempDir& dir, int lines, std::vector<zvdat::Member> extra = {}) {
  zv::TextContentTable t = Table();
  std::vector<zvdat::Member> members = std::move(extra);
  for (int e = 1; e <= 100; ++e) {
    if (t.entries[e].kind != zv::TextEntryKind::Article) continue;
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("Line " + std::to_string(i));
    members.push_back({t.entries[e].target.str(), zvdat::StoredArticle(text)});
  }
  for (int n = 0; n <= 5; ++n)
    members.push_back({"ZVCHARS" + std::to_string(n) + ".DAT", zvdat::Bytes(4096, static_cast<uint8_t>(n))});
  zvtest::WriteBytes(dir.path() / "ZV17.DAT", zvdat::BuildArchive(members));
}

inline zv::PcOptions In(const zvtest::TempDir& dir) {
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  return o;
}

// A complete ZV17B.CFG of `s`.
inline std::vector<uint8_t> ConfigBytes(const zv::TextSettings& s) {
  std::vector<uint8_t> b(s.attributeTable.begin(), s.attributeTable.end());
  for (uint8_t v : {s.monoMode, s.highlightColour, s.alignment, s.backgroundStyle, s.vgaMode, s.charsetNumber})
    b.push_back(v);
  return b;
}

// The 80x25 cells of a script's `text` dump, as ZOZ-2 codes and attributes (columns and rows
// from 1). A cell of code 0 reads back as a blank.
struct Screen {
  std::array<std::array<uint8_t, 81>, 26> ch{}, attr{};
  bool ok = false;

  uint8_t Char(int column, int row) const { return ch[row][column]; }
  uint8_t Attr(int column, int row) const { return attr[row][column]; }
  std::string Row(int row) const { return std::string(ch[row].begin() + 1, ch[row].end()); }
  // The first column of `text` in `row`, or 0.
  int Find(int row, std::string_view text) const {
    size_t at = Row(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
};

inline Screen ReadScreen(const std::filesystem::path& dump) {
  Screen s;
  std::ifstream in(dump);
  std::string line;
  for (int row = 1; row <= 25 && std::getline(in, line); ++row) {
    std::u8string_view v(reinterpret_cast<const char8_t*>(line.data()), line.size());
    size_t i = 0;
    for (int column = 1; column <= 80 && i < v.size(); ++column) {
      char32_t c = zv::DecodeUtf8(v, i);
      for (int b = 1; b < 256; ++b)
        if (zv::kZoz2ToUnicode[b] == c) {
          s.ch[row][column] = static_cast<uint8_t>(b);
          break;
        }
    }
  }
  for (int row = 1; row <= 25 && std::getline(in, line); ++row)
    for (int column = 1; column <= 80 && line.size() >= static_cast<size_t>(column) * 2; ++column)
      s.attr[row][column] = static_cast<uint8_t>(std::stoi(line.substr((column - 1) * 2, 2), nullptr, 16));
  s.ok = static_cast<bool>(in);
  return s;
}

// A text dump of the screen at this point of a script, into `dir`.
inline std::string Dump(const zvtest::TempDir& dir, const std::string& name) {
  return "wait 20\ntext " + (dir.path() / name).string() + "\n";
}

}  // namespace zvtr
