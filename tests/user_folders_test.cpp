// The installed reader's files: the read-only fallback for the archive and the remembered window
// settings in host.conf.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "host/host_prefs.h"
#include "host/user_folders.h"
#include "pc/dos.h"
#include "rtl/dos_file.h"
#include "test_support.h"

namespace {

using zv::Dos;
using zvtest::TempDir;

std::string ReadAll(Dos& dos, const char* name) {
  Dos::Handle h;
  if (dos.Open(name, Dos::Access::Read, h) != zv::doserr::kOk) return "<none>";
  char buf[64];
  uint32_t got = zv::ReadUpTo(dos, h, buf, sizeof buf);
  dos.Close(h);
  return std::string(buf, got);
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next call reads it. A missing parent folder goes unreported here.
void Put(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(Dos, ReadOnlyFallbackIsReadButNeverWritten) {
  TempDir user, share;
  Put(share / "zv17.dat", "installed");
  // The first folder is the user's and the second the fallback. The file is stored in lower case
  // and asked for in upper case, so the lookup has to ignore case.
  Dos dos(user.path(), share.path());
  EXPECT_TRUE(dos.Exists("ZV17.DAT"));
  EXPECT_EQ(ReadAll(dos, "ZV17.DAT"), "installed");
  Dos::Handle h;
  // Exists has just found this name, yet opening it for writing or deleting it reports it missing:
  // the fallback answers reads alone.
  EXPECT_EQ(dos.Open("ZV17.DAT", Dos::Access::ReadWrite, h), zv::doserr::kFileNotFound);
  EXPECT_EQ(dos.Delete("ZV17.DAT"), zv::doserr::kFileNotFound);
  EXPECT_FALSE(dos.Exists("ZV17.CFG"));

  // A file of the user's own comes first; creating one never touches the fallback.
  ASSERT_EQ(dos.Create("ZV17.DAT", h), zv::doserr::kOk);
  uint32_t put;
  dos.Write(h, "mine", 4, put);
  dos.Close(h);
  EXPECT_EQ(ReadAll(dos, "zv17.dat"), "mine");
  // "installed" has 9 bytes; had the write gone through to the fallback, the size would be 4, for
  // "mine".
  EXPECT_EQ(zvtest::ReadBytes(share / "zv17.dat").size(), 9u);
  EXPECT_TRUE(std::filesystem::exists(user / "ZV17.DAT"));
}

TEST(Dos, CreateObserverSeesEveryCreatedFile) {
  TempDir dir;
  Dos dos(dir.path());
  std::vector<std::string> seen;
  // Only the last path component is kept, because the temporary folder in front of it differs from
  // run to run.
  dos.SetCreateObserver([&](const std::filesystem::path& p) { seen.push_back(p.filename().string()); });
  Dos::Handle h;
  ASSERT_EQ(dos.Create("zv17#41.txt", h), zv::doserr::kOk);
  dos.Close(h);
  // The refused name must not reach the observer either; the comparison below would then find a
  // second entry.
  EXPECT_NE(dos.Create("BAD/NAME", h), zv::doserr::kOk);
  EXPECT_EQ(seen, std::vector<std::string>{"ZV17#41.TXT"});
}

TEST(HostPrefs, FileContents) {
  struct Case {
    const char* text;
    bool warns;
    int scale;
    bool fullscreen, aspect, sound;
  };
  // A scale of 0 stands for no setting. 16 is accepted and 17 refused, which pins the upper limit.
  // Spaces around key and value and a carriage return at the line's end are tolerated, and
  // square-pixels=yes turns aspect off.
  const Case cases[] = {
      {"", false, 0, false, true, true},
      {"# comment\n\nscale=3\nfullscreen=yes\n", false, 3, true, true, true},
      {" scale = 16 \r\nsquare-pixels=yes\nsound=no\n", false, 16, false, false, false},
      {"scale=2\nfullscreen=maybe\n", true, 0, false, true, true},  // one bad line: all defaults
      {"scale=17\n", true, 0, false, true, true},
      {"scale=-1\n", true, 0, false, true, true},
      {"scale=\n", true, 0, false, true, true},
      {"volume=101\n", true, 0, false, true, true},
      {"loudness=11\n", true, 0, false, true, true},
      {"\x89PNG\r\n\x1a\n\x00\x01garbage", true, 0, false, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Put(dir / "host.conf", c.text);
    std::string warning;
    zv::WindowOptions w = zv::ReadHostPrefs(dir / "host.conf", warning);
    EXPECT_EQ(!warning.empty(), c.warns) << c.text << warning;
    EXPECT_EQ(w.scale, c.scale) << c.text;
    EXPECT_EQ(w.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(w.aspect, c.aspect) << c.text;
    EXPECT_EQ(w.sound, c.sound) << c.text;
  }
}

// A damaged line is shown whole and safe for a terminal: every byte that is not printable text
// is escaped, NULs and controls included, and a very long line says how long it was.
TEST(HostPrefs, AWarningShowsTheLineEscapedAndWhole) {
  // The explicit length 10 keeps the two NULs, where a plain literal would end at the first. Valid
  // UTF-8 letters stay as they are, but C2 9B encodes a control character and is escaped. A
  // backslash is doubled so it can't be mistaken for an escape. The last case shows 120 of its 202
  // bytes: "x=" and 118 letters.
  const struct {
    std::string line, shown;
  } cases[] = {
      {std::string("scale=\0\0 3", 10), "scale=\\x00\\x00 3"},
      {"sound=\x1b[31mred\x07", "sound=\\x1B[31mred\\x07"},
      {"k=\xff\xfe\xc3 \\", "k=\\xFF\\xFE\\xC3 \\\\"},
      {"fullscreen=\xc3\xa1rv\xc3\xadz \xc2\x9b"
       "1m",
       "fullscreen=\xc3\xa1rv\xc3\xadz \\xC2\\x9B1m"},
      {"x=" + std::string(200, 'a'), "x=" + std::string(118, 'a') + "... (202 bytes)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Put(dir / "host.conf", c.line + "\n");
    std::string warning;
    zv::ReadHostPrefs(dir / "host.conf", warning);
    // The whole message is compared, path included; ":1:" is the number of the damaged line.
    EXPECT_EQ(warning, (dir / "host.conf").string() + ":1: not understood (\"" + c.shown +
                           "\"); using the default window settings");
  }
}

// The sound's level and device and the window as the user left it.
TEST(HostPrefs, VolumeDeviceAndTheWindowsPlace) {
  struct Case {
    const char* text;
    bool warns;
    int volume;
    const char* device;
    int width, height;
    // Kept apart from x and y because a position may be zero or negative, as in -8,40, so no
    // coordinate can mean "not set".
    bool placed;
    int x, y;
  };
  // Volume 0 is a real setting, distinct from the default of 100. Numbers must be used up
  // entirely: "5a", "1-0" and a third size part each spoil the file.
  const Case cases[] = {
      {"", false, 100, "", 0, 0, false, 0, 0},
      {"volume=0\naudio-device=Built-in Audio Analog Stereo\n", false, 0, "Built-in Audio Analog Stereo", 0, 0, false,
       0, 0},
      {"window-size=1024x768\nwindow-position=-8,40\n", false, 100, "", 1024, 768, true, -8, 40},
      {"volume=-1\n", true, 100, "", 0, 0, false, 0, 0},
      {"volume=5a\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-size=0x768\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-size=1024\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-size=1024x768x2\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-position=10;20\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-position=1-0,20\n", true, 100, "", 0, 0, false, 0, 0},
      {"window-position=99999999,0\n", true, 100, "", 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    Put(dir / "host.conf", c.text);
    std::string warning;
    zv::WindowOptions w = zv::ReadHostPrefs(dir / "host.conf", warning);
    EXPECT_EQ(!warning.empty(), c.warns) << warning;
    EXPECT_EQ(w.volume, c.volume);
    EXPECT_EQ(w.audioDevice, c.device);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.placed, c.placed);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
  }
}

TEST(HostPrefs, WrittenFileReadsBackAndLeavesNoTemporary) {
  TempDir dir;
  auto path = dir / "new" / "host.conf";  // the folder is created
  zv::WindowOptions w;
  // These values and those on the next line differ from the defaults, so a setting lost in writing
  // or reading changes the formatted text compared below. The "#" in the device name must not
  // start a comment.
  w.scale = 4, w.fullscreen = true, w.aspect = false, w.sound = false;
  w.volume = 35, w.audioDevice = "USB Audio #2", w.width = 900, w.height = 700, w.placed = true, w.x = -3, w.y = 1200;
  std::string error, warning;
  ASSERT_TRUE(zv::WriteHostPrefs(path, w, error)) << error;
  zv::WindowOptions back = zv::ReadHostPrefs(path, warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(zv::FormatHostPrefs(back), zv::FormatHostPrefs(w));
  // One entry means host.conf alone; a temporary file left behind would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "new"), {}), 1);
  Put(dir / "blocker", "");
  EXPECT_FALSE(zv::WriteHostPrefs(dir / "blocker" / "host.conf", w, error));  // a file where its folder must be
  EXPECT_NE(error, "");
  std::string missing;
  // A file that doesn't exist is no error, unlike a damaged one, so no warning is given.
  zv::ReadHostPrefs(dir / "none.conf", missing);
  EXPECT_EQ(missing, "");
}

TEST(UserFolders, CreatedForTheUserAlone) {
  TempDir dir;
  std::error_code ec;
  // Neither level exists yet, so the call must create both, and the loop below checks the mode of
  // the parent too.
  auto folder = dir / "share" / "zentravolia17";
  ASSERT_TRUE(zv::CreateUserFolder(folder, ec)) << ec.message();
  for (const auto& p : {dir / "share", folder}) {
    // The keyword struct is needed because a function of the same name hides the type.
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: all for the owner, none for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  EXPECT_TRUE(zv::CreateUserFolder(folder, ec));  // already there
  Put(dir / "file", "");
  // The parent is a plain file, so the folder can't be made, and the reason must come back in ec.
  EXPECT_FALSE(zv::CreateUserFolder(dir / "file" / "zentravolia17", ec));
  EXPECT_TRUE(ec);
}

}  // namespace
