// Settings files holding what the readers never write are damaged: the reader keeps a copy
// beside the file, starts from its defaults and says so in one line. What the settings screens
// can make, and the short files whose reading is defined, are read as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/config.h"
#include "reader_fixture.h"
#include "test_support.h"
#include "textreader/text_settings.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"

namespace {

using zvtest::Bytes;

Bytes Random(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

// A file as a case makes it from the program's own image of a file.
using Edit = std::function<void(Bytes&)>;
Edit Set(size_t at, uint8_t value) {
  return [=](Bytes& b) { b[at] = value; };
}
Edit Line(size_t at, int32_t line) {  // a bookmark's 32-bit line at `at`
  return [=](Bytes& b) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(line) >> (8 * i));
  };
}
Edit Length(size_t n) {
  return [=](Bytes& b) { b.resize(n, 0); };
}
Edit Whole(Bytes bytes) {
  return [=](Bytes& b) { b = bytes; };
}
Edit Both(Edit a, Edit c) {
  return [=](Bytes& b) { a(b), c(b); };
}

struct Case {
  const char* what;
  Edit edit;
  const char* damage;  // the reason named, or nullptr: not damaged
};

// What a reader says of a damaged file in `dir`.
std::string Said(const char* program, const char* file, const zvtest::TempDir& dir, const char* damage) {
  return std::string(program) + ": " + file + " in " + dir.path().string() + " is damaged (" + damage +
         "); a copy is kept as " + file + ".damaged and the defaults are used\n";
}

// The reader's own file: the defaults with a bookmark, as the exit screen saves them.
Bytes OwnZv17Cfg() {
  zvtest::ReaderIssue own;
  zv::Config c;
  c.bookmarks[2] = {7, 40};
  own.WriteConfig(c);
  return own.Config();
}

TEST(DamagedSettings, Zv17CfgOfEachKind) {
  const Bytes own = OwnZv17Cfg();
  const Case cases[] = {
      {"a colour component above 63", Set(4, 64), "colour component 64"},
      {"a text colour component of 255", Set(24, 255), "colour component 255"},
      {"a component of a triple the program only carries", Set(12, 200), "colour component 200"},
      {"a channel order of 0", Set(1, 0), "colour channel order 0"},
      {"a channel order of 4", Set(3, 4), "colour channel order 4"},
      {"a charset number the program does not offer", Set(0, 6), "charset number 6"},
      {"a bookmark beyond the content table", Set(30, 101), "bookmark 2"},
      {"a bookmark line beyond 16 bits", Line(31, 70'000), "bookmark 2"},
      {"an empty bookmark with a line", Line(26, 5), "bookmark 1"},
      {"76 bytes", Length(76), "longer than 75 bytes"},
      {"75 bytes of FF", Whole(Bytes(75, 0xFF)), "charset number 255"},
      {"2,000 random bytes", Whole(Random(2000, 17)), "longer than 75 bytes"},
      // What the settings screen can make, and what the program reads as ever.
      {"text in the background colour", [](Bytes& b) { std::copy_n(b.begin() + 4, 3, b.begin() + 22); }, nullptr},
      {"every component 63 and a one-channel order",
       [](Bytes& b) { std::fill(b.begin() + 1, b.begin() + 4, 1), std::fill(b.begin() + 4, b.begin() + 25, 63); },
       nullptr},
      {"charset 0", Set(0, 0), nullptr},
      {"a bookmark at a negative 16-bit line", Line(31, -5), nullptr},
      {"a bookmark of the exit row", Set(30, 100), nullptr},
      {"a short file", Length(40), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::ReaderIssue issue;
    Bytes file = own;
    c.edit(file);
    zvtest::WriteBytes(issue.dir / "ZV17.CFG", file);
    zv::Pc pc(issue.Options());
    std::string err;
    pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { err += s; });
    zv::Config config;
    config.charsetNumber = 5;  // what the reader held before
    bool read = zv::ReadConfig(pc, config);
    EXPECT_EQ(read, c.damage == nullptr);
    if (c.damage) {
      EXPECT_EQ(err, Said("zv17", "ZV17.CFG", issue.dir, c.damage));
      EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17.CFG.damaged"), file);
      EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17.CFG"), file);  // never deleted by the reader
      EXPECT_EQ(config.charsetNumber, 5);                          // nothing taken from it
    } else {
      EXPECT_EQ(err, "");
      EXPECT_FALSE(std::filesystem::exists(issue.dir / "ZV17.CFG.damaged"));
    }
  }
}

TEST(DamagedSettings, Zv17StartsFromTheDefaultsAndSavesThemOnTheWayOut) {
  zvtest::ReaderIssue issue;
  zvtest::WriteBytes(issue.dir / "ZV17.CFG", Bytes(75, 0xFF));
  zvtest::WriteBytes(issue.dir / "ZV17.CFG.damaged", Bytes(3, 1));  // an older copy is replaced
  std::string err;
  zvtest::ReaderRun run(
      issue.Options(), std::string(zvtest::kToMenu) + "quit\nwait 100\nkey Enter\nwait 100\n", zv::Zv17Main,
      [&](zv::Pc& pc) { pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { err += s; }); });
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(err, Said("zv17", "ZV17.CFG", issue.dir, "charset number 255"));
  EXPECT_EQ(zvtest::ReadBytes(issue.dir / "ZV17.CFG.damaged"), Bytes(75, 0xFF));
  zvtest::ReaderIssue fresh;
  fresh.WriteConfig(zv::Config{});
  EXPECT_EQ(issue.Config(), fresh.Config());  // the defaults, saved by the exit screen
}

// ZV17B.CFG as the program saves its defaults in colour, without VGA, with charset 1.
Bytes OwnZv17bCfg() {
  zv::TextSettings s;
  zv::DefaultTextSettings(s);
  s.charsetNumber = 1;
  return zvtr::ConfigBytes(s);
}

TEST(DamagedSettings, Zv17bCfgOfEachKind) {
  const Bytes own = OwnZv17bCfg();
  const Case cases[] = {
      {"a mono mode of 2", Set(262, 2), "mono mode 2"},
      {"a highlight colour that sets the blink bit", Set(263, 8), "highlight colour 8"},
      {"an alignment of 0", Set(264, 0), "alignment 0"},
      {"an alignment of 3", Set(264, 3), "alignment 3"},
      {"a background style of 3", Set(265, 3), "background style 3"},
      {"a VGA mode of 2", Set(266, 2), "VGA mode 2"},
      {"a charset number the menu does not offer", Set(267, 6), "charset number 6"},
      {"268 bytes of FF", Whole(Bytes(268, 0xFF)), "mono mode 255"},
      {"269 bytes", Length(269), "longer than 268 bytes"},
      {"2,000 random bytes", Whole(Random(2000, 5)), "longer than 268 bytes"},
      {"266 bytes with an alignment of 9", Both(Length(266), Set(264, 9)), "alignment 9"},
      // What the colour screen and the menus can make, and the short files as ever.
      {"every attribute FF", [](Bytes& b) { std::fill(b.begin(), b.begin() + 262, 0xFF); }, nullptr},
      {"text in its background colour", [](Bytes& b) { std::fill(b.begin(), b.begin() + 262, 0x11); }, nullptr},
      {"the highest highlight, left alignment, the pattern", Both(Set(263, 7), Both(Set(264, 2), Set(265, 2))),
       nullptr},
      {"266 bytes", Length(266), nullptr},
      {"100 bytes", Length(100), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    Bytes file = own;
    c.edit(file);
    zvtest::WriteBytes(dir / "ZV17B.CFG", file);
    zv::Pc pc(zvtr::In(dir));
    std::string err;
    pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { err += s; });
    zv::TextSettings s;
    s.highlightColour = 99;  // what the reader held before
    bool missing = false;
    bool whole = zv::ReadTextConfig(pc, s, missing);
    if (c.damage) {
      EXPECT_FALSE(whole);
      EXPECT_TRUE(missing);  // as if there were no file: the questions, then the defaults
      EXPECT_EQ(s.highlightColour, 99);
      EXPECT_EQ(err, Said("zv17b", "ZV17B.CFG", dir, c.damage));
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17B.CFG.damaged"), file);
    } else {
      EXPECT_EQ(whole, file.size() == 268u);
      EXPECT_EQ(missing, file.size() < 266u);
      EXPECT_EQ(s.highlightColour, file.size() > 263 ? file[263] : 99);
      EXPECT_EQ(err, "");
      EXPECT_FALSE(std::filesystem::exists(dir / "ZV17B.CFG.damaged"));
    }
  }
}

TEST(DamagedSettings, Zv17KjlOfEachKind) {
  Bytes own(50, 0);
  own[0] = 27, own[1] = 0x2C, own[2] = 0x01;  // bookmark 1: entry 27, line 300
  const Case cases[] = {
      {"an entry beyond the table", Set(5, 101), "bookmark 2"},
      {"an empty bookmark with a line", Line(6, 9), "bookmark 2"},
      {"an entry at line 0", Line(1, 0), "bookmark 1"},
      {"an entry at a negative line", Line(1, -1), "bookmark 1"},
      {"50 bytes of FF", Whole(Bytes(50, 0xFF)), "bookmark 1"},
      {"the exit row at line 1", Both(Set(45, 100), Line(46, 1)), nullptr},
      // Whose reading is defined: the first 50 bytes of a longer file, none of a shorter one.
      {"60 bytes", Length(60), nullptr},
      {"49 bytes", Length(49), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    Bytes file = own;
    c.edit(file);
    zvtest::WriteBytes(dir / "ZV17.KJL", file);
    zv::Pc pc(zvtr::In(dir));
    std::string err;
    pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { err += s; });
    zv::Bookmarks b;
    zv::ReadBookmarks(pc, b);
    bool read = !c.damage && file.size() >= 50;
    EXPECT_EQ(b[1].slot, read ? 27 : 0);
    EXPECT_EQ(b[1].line, read ? 300 : 0);
    if (c.damage) {
      EXPECT_EQ(err, Said("zv17b", "ZV17.KJL", dir, c.damage));
      EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17.KJL.damaged"), file);
    } else {
      EXPECT_EQ(err, "");
      EXPECT_FALSE(std::filesystem::exists(dir / "ZV17.KJL.damaged"));
    }
  }
}

// A damaged ZV17B.CFG is as no file: the command line answers the questions, the defaults
// colour the screen, and the menu's save writes a whole new file.
TEST(DamagedSettings, Zv17bStartsFromTheDefaults) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 5);
  zvtest::WriteBytes(dir / "ZV17B.CFG", Bytes(268, 0xFF));
  zv::HeadlessRun run = zv::RunHeadless(
      zv::Zv17bMain, zvtr::In(dir),
      "wait 50\n" + zvtr::PathTo(10) + zvtr::Choose(85) + "wait 50\nkey Esc\nkey Esc\nwait 50\n", {"S", "N", "1"});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.standardError, Said("zv17b", "ZV17B.CFG", dir, "mono mode 255"));
  EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17B.CFG"), OwnZv17bCfg());
  EXPECT_EQ(zvtest::ReadBytes(dir / "ZV17B.CFG.damaged"), Bytes(268, 0xFF));
}

// Where no copy can be made the line says only that the defaults are used; the host is told
// why the copy failed, as for any file.
TEST(DamagedSettings, InAReadOnlyFolderNoCopyIsClaimed) {
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "ZV17.CFG", Bytes(75, 0xFF));
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  zv::Pc pc(o);
  pc.dos.Faults().readOnly = true;
  std::string err;
  std::vector<std::string> failures;
  pc.dos.SetDeviceOutput([&](zv::Dos::Handle, std::string_view s) { err += s; });
  pc.dos.SetFailureReport([&](std::string_view line) { failures.emplace_back(line); });
  zv::Config config;
  EXPECT_FALSE(zv::ReadConfig(pc, config));
  EXPECT_EQ(err,
            "zv17: ZV17.CFG in " + dir.path().string() + " is damaged (charset number 255); the defaults are used\n");
  EXPECT_EQ(failures, std::vector<std::string>{"cannot create " + (dir / "ZV17.CFG.damaged").string() +
                                               ": Read-only file system"});
  EXPECT_FALSE(std::filesystem::exists(dir / "ZV17.CFG.damaged"));
}

}  // namespace
