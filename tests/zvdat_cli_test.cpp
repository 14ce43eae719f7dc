// The zvdat command as a user meets it: help texts, usage errors, member names as typed, and the
// refusals that say why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "formats/pcx.h"
#include "pc/zoz2.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace {

struct Result {
  int status = -1;
  std::string out;  // standard output and standard error together
};

Result Zvdat(const std::string& words) {
  std::string command = "'" + std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat' " + words + " 2>&1";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// An archive of an article, a 3x2 picture, a song-named member and two names that differ in case.
class ZvdatCli : public testing::Test {
 protected:
  void SetUp() override {
    zvdat::PcxImage image;
    image.width = 3, image.height = 2;
    image.pixels = {0, 1, 2, 2, 1, 0};
    image.palette[3] = 255;
    std::vector<zvdat::Member> members = {
        {"CIKK.DAT", zvdat::StoredArticle({zv::Utf8ToZoz2("Első sor").text, "", "Harmadik"})},
        {"KEP.PCX", zvdat::WritePcx(image)},
        {"DAL.AMD", zvdat::Bytes(1200, 7)},
        {"Kis.DAT", zvdat::StoredArticle({"kicsi"})},
        {"KIS.DAT", zvdat::StoredArticle({"nagy"})},
    };
    zvtest::WriteBytes(dir_ / "T.DAT", zvdat::BuildArchive(members));
    archive_ = "'" + (dir_ / "T.DAT").string() + "'";
  }
  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  zvtest::TempDir dir_;
  std::string archive_;
};

TEST_F(ZvdatCli, EveryCommandExplainsItselfAndTheOverviewHasOneLineEach) {
  Result overview = Zvdat("--help");
  EXPECT_EQ(overview.status, 0);
  const char* commands[] = {"build", "pack", "list", "extract", "cat", "png", "opl", "wav", "vgm", "song", "utf8"};
  for (const char* c : commands) {
    SCOPED_TRACE(c);
    EXPECT_NE(overview.out.find(std::string("\n  ") + c + " "), std::string::npos);
    Result help = Zvdat(std::string(c) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: zvdat ") + c, 0), 0u) << help.out;
    EXPECT_GT(std::count(help.out.begin(), help.out.end(), '\n'), 4) << help.out;
    EXPECT_EQ(Zvdat(std::string("help ") + c).out, help.out);
  }
  EXPECT_NE(overview.out.find("register writes"), std::string::npos) << "what opl's LOG is";
  EXPECT_NE(Zvdat("opl --help").out.find("SAMPLE REG VALUE"), std::string::npos);
  EXPECT_NE(overview.out.find("text notation"), std::string::npos) << "what song compiles";
}

TEST_F(ZvdatCli, WrongWordsGiveTheUsageAndStatusTwo) {
  struct Case {
    const char* words;
    const char* says;
  };
  const Case cases[] = {
      {"", "usage: zvdat COMMAND"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"list", "usage: zvdat list ARCHIVE\n('zvdat list --help' explains it)"},
      {"extract a", "usage: zvdat extract ARCHIVE MEMBER [OUT]"},
      {"cat a b c", "usage: zvdat cat ARCHIVE MEMBER"},
      {"png a", "usage: zvdat png"},
      {"wav a b c d e", "usage: zvdat wav"},
      {"opl a", "usage: zvdat opl LOG|FILE.vgm OUT.wav"},
      {"vgm a b", "usage: zvdat vgm"},
      {"song a", "usage: zvdat song"},
      {"utf8", "usage: zvdat utf8 FILE [OUT]"},
      {"pack out.dat nothing", "zvdat pack: 'nothing' is not NAME=FILE\nusage: zvdat pack"},
      {"build a b --members", "zvdat build: --members needs a directory\nusage: zvdat build"},
      {"png --as a b c", "zvdat png: --as takes inline, full or vga, not 'a'\nusage: zvdat png"},
      {"png a b --as", "zvdat png: --as needs inline, full or vga"},
      {"png --grey a b", "zvdat png: unknown option --grey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Result r = Zvdat(c.words);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

TEST_F(ZvdatCli, MemberNamesMatchIgnoringCaseOnlyWhenOneDoes) {
  Result header = Zvdat("list " + archive_);
  EXPECT_EQ(header.out.rfind("  #  NAME", 0), 0u) << header.out;
  EXPECT_NE(header.out.find("  1  CIKK.DAT"), std::string::npos);

  Result cat = Zvdat("cat " + archive_ + " cikk.dat");
  EXPECT_EQ(cat.status, 0) << cat.out;
  EXPECT_EQ(cat.out, "Első sor\n\nHarmadik\n");
  EXPECT_EQ(Zvdat("cat " + archive_ + " Kis.DAT").out, "kicsi\n") << "an exact name is taken as it is";
  Result ambiguous = Zvdat("cat " + archive_ + " kis.dat");
  EXPECT_EQ(ambiguous.status, 1);
  EXPECT_NE(ambiguous.out.find("kis.dat could be any of Kis.DAT KIS.DAT"), std::string::npos) << ambiguous.out;
  Result none = Zvdat("extract " + archive_ + " NINCS.DAT");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("no member named NINCS.DAT"), std::string::npos) << none.out;

  EXPECT_EQ(Zvdat("png " + archive_ + " kep.pcx " + Path("k.png")).status, 0);
  zvdat::ArchiveListing a = zvdat::ReadArchive(dir_ / "T.DAT");
  // As the readers show the member: 4 columns, the writer's fill byte the fourth.
  EXPECT_EQ(zvtest::ReadBytes(dir_ / "k.png"),
            zvdat::EncodePng(zvdat::ReadPcxMember(a.MemberBytes(*a.Find("KEP.PCX")))));
}

// zvdat png reads a member as the reader that shows it does: 1.PCX to 20.PCX as zv17's pages
// show them, zv17b's title pictures as it shows them, any other member as zv17 shows it full
// screen, unless --as says; a file of its own by the standard unless --as says. The picture:
// 5 x 3 with Xmin 1 (rows of 4 inside an article and in zv17b, of 6 in zv17's full screen), and
// once with its pixel data cut after 10 pixels.
TEST_F(ZvdatCli, PngReadsAMemberAsTheReaderThatShowsItAndSaysWhatItLacks) {
  zvdat::PcxImage image;
  image.width = 5, image.height = 3;
  for (int i = 0; i < 15; ++i) image.pixels.push_back(static_cast<uint8_t>(i));
  for (int i = 0; i < 768; ++i) image.palette[i] = static_cast<uint8_t>(i);
  zvdat::Bytes whole = zvdat::WritePcx(image);
  whole[4] = 1;
  const zvdat::Bytes cut(whole.begin(), whole.begin() + 128 + 10);
  zvtest::WriteBytes(
      dir_ / "P.DAT",
      zvdat::BuildArchive({{"7.PCX", whole}, {"7X.PCX", whole}, {"ZV17KIS.PCX", whole}, {"20.PCX", cut}}));
  zvtest::WriteBytes(dir_ / "P.PCX", whole);
  const std::string dat = Path("P.DAT");
  const zvdat::Bytes inArticle = zvdat::EncodePng(zvdat::ReadPcxMember(whole, zvdat::PictureRole::InArticle));
  const zvdat::Bytes fullScreen = zvdat::EncodePng(zvdat::ReadPcxMember(whole, zvdat::PictureRole::FullScreen));
  const zvdat::Bytes vga = zvdat::EncodePng(zvdat::ReadPcxMember(whole, zvdat::PictureRole::Vga));
  ASSERT_NE(inArticle, fullScreen);
  ASSERT_NE(vga, fullScreen);
  ASSERT_NE(vga, inArticle);
  struct Case {
    std::string words;
    const zvdat::Bytes& png;
  };
  const Case cases[] = {
      {dat + " 7.pcx", inArticle},
      {"--as full " + dat + " 7.PCX", fullScreen},
      {dat + " 7X.PCX", fullScreen},
      {dat + " 7X.PCX --as=inline", inArticle},
      {"--as inline " + Path("P.PCX"), inArticle},
      {dat + " zv17kis.pcx", vga},
      {"--as vga " + dat + " 7X.PCX", vga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Result r = Zvdat("png " + c.words + " " + Path("o.png"));
    EXPECT_EQ(r.status, 0) << r.out;
    // Rows of 4 from the writer's rows of 6 slant; zv17's full screen reads 6.
    if (&c.png == &fullScreen) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(": the reader takes rows of 4 pixels where the file's hold 6 bytes"), std::string::npos)
          << r.out;
    }
    EXPECT_EQ(zvtest::ReadBytes(dir_ / "o.png"), c.png);
  }
  // The standard reading of the file: rows of 4 from Xmin to Xmax, each row's fill byte dropped.
  EXPECT_EQ(Zvdat("png " + Path("P.PCX") + " " + Path("s.png")).status, 0);
  EXPECT_EQ(zvtest::ReadBytes(dir_ / "s.png"), zvdat::PcxToPng(whole));

  Result damaged = Zvdat("png " + dat + " 20.PCX " + Path("d.png"));
  EXPECT_EQ(damaged.status, 0) << damaged.out;
  EXPECT_NE(damaged.out.find("zvdat png: warning: " + (dir_ / "P.DAT").string() +
                             ":20.PCX: the picture data ends in row 3 of 3"),
            std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("holds 0 of the 71 colours 160-230"), std::string::npos) << damaged.out;
  EXPECT_EQ(zvtest::ReadBytes(dir_ / "d.png"),
            zvdat::EncodePng(zvdat::ReadPcxMember(cut, zvdat::PictureRole::InArticle)));
}

TEST_F(ZvdatCli, CatAndPngRefuseTheWrongKindOfMemberWithTheReason) {
  struct Case {
    std::string words;
    const char* says;
  };
  const Case cases[] = {
      {"cat " + archive_ + " KEP.PCX", "KEP.PCX is not an article: it is a PCX picture ('zvdat png' converts it)"},
      {"cat " + archive_ + " dal.amd", "DAL.AMD is not an article: it is an AMD song ('zvdat wav' plays it)"},
      {"png " + archive_ + " CIKK.DAT " + Path("c.png"), "CIKK.DAT is not a picture: not a 256-colour PCX picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    Result r = Zvdat(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c.png"));
}

TEST_F(ZvdatCli, WavAndVgmTakeASongFromAnArchiveAsFromAFile) {
  zvdat::ArchiveListing issue = zvdat::ReadArchive(std::string(ZV_BUILD_DIR) + "/issue/ZV17.DAT");
  const zvdat::ArchiveListing::Entry* song = issue.Find("SHINY.AMD");
  ASSERT_NE(song, nullptr);
  zvtest::WriteBytes(dir_ / "SHINY.AMD", issue.MemberBytes(*song));
  std::string dat = "'" + std::string(ZV_BUILD_DIR) + "/issue/ZV17.DAT'";
  Result fromArchive = Zvdat("wav " + dat + " shiny.amd 0.5 " + Path("a.wav"));
  EXPECT_EQ(fromArchive.status, 0) << fromArchive.out;
  EXPECT_NE(fromArchive.out.find("ZV17.DAT:SHINY.AMD"), std::string::npos) << fromArchive.out;
  EXPECT_EQ(Zvdat("wav " + Path("SHINY.AMD") + " 0.5 " + Path("f.wav")).status, 0);
  EXPECT_EQ(zvtest::ReadBytes(dir_ / "a.wav"), zvtest::ReadBytes(dir_ / "f.wav"));
  EXPECT_GT(zvtest::ReadBytes(dir_ / "a.wav").size(), 40000u);

  EXPECT_EQ(Zvdat("vgm " + dat + " Shiny.amd 0.5 " + Path("a.vgm")).status, 0);
  EXPECT_EQ(Zvdat("vgm " + Path("SHINY.AMD") + " 0.5 " + Path("f.vgm")).status, 0);
  EXPECT_EQ(zvtest::ReadBytes(dir_ / "a.vgm"), zvtest::ReadBytes(dir_ / "f.vgm")) << "the jukebox's tags either way";
  EXPECT_GT(zvtest::ReadBytes(dir_ / "a.vgm").size(), 256u);
}

// A text a reader saved: ZOZ-2 with CR LF and a DOS end-of-file mark.
TEST_F(ZvdatCli, Utf8TurnsAnExportedTextIntoUtf8Lines) {
  const std::string utf8 = "Árvíztűrő tükörfúrógép\n\nvége\n";
  std::string zoz = zv::Utf8ToZoz2("Árvíztűrő tükörfúrógép\r\n\r\nvége\r\n").text + "\x1A";
  zvtest::WriteBytes(dir_ / "KI.TXT", zvdat::Bytes(zoz.begin(), zoz.end()));
  Result r = Zvdat("utf8 " + Path("KI.TXT"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, utf8);
  EXPECT_EQ(Zvdat("utf8 " + Path("KI.TXT") + " " + Path("ki.txt")).status, 0);
  auto written = zvtest::ReadBytes(dir_ / "ki.txt");
  EXPECT_EQ(std::string(written.begin(), written.end()), r.out);
  Result missing = Zvdat("utf8 " + Path("NINCS.TXT"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos);
}

}  // namespace

namespace {

// An issue directory with nothing in it still packs, but the last line says what the readers lack.
TEST_F(ZvdatCli, BuildOfAnIncompleteIssueSaysLastThatTheReadersCannotRunIt) {
  std::filesystem::create_directories(dir_ / "issue" / "articles");
  Result r = Zvdat("build " + Path("issue") + " " + Path("OUT.DAT"));
  EXPECT_EQ(r.status, 0) << r.out;
  std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  EXPECT_NE(last.find("OUT.DAT: 0 members, but the readers cannot run it"), std::string::npos) << r.out;
  EXPECT_NE(last.find(" ZVTHINGS.DAT "), std::string::npos) << last;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "OUT.DAT"));

  Result strict = Zvdat("build " + Path("issue") + " " + Path("STRICT.DAT") + " --strict");
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.out.find("error: missing"), std::string::npos) << strict.out;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "STRICT.DAT"));
}

}  // namespace

// An archive the readers accept after mending (a member running past the end of the file, a
// directory longer than the file) is read the same way by the toolkit, which says what it mended.
TEST_F(ZvdatCli, ADamagedArchiveIsReadAsTheReadersReadItAndTheRepairsAreSaid) {
  zvdat::Bytes whole = zvtest::ReadBytes(dir_ / "T.DAT");
  zvdat::ArchiveListing intact = zvdat::ReadArchive(dir_ / "T.DAT");
  const zvdat::ArchiveListing::Entry& last = intact.entries.back();  // KIS.DAT, the last member stored
  zvdat::Bytes cut(whole.begin(), whole.begin() + last.offset + 2);
  zvtest::WriteBytes(dir_ / "CUT.DAT", cut);

  zvdat::ArchiveListing a = zvdat::ReadArchive(dir_ / "CUT.DAT");
  ASSERT_EQ(a.entries.size(), intact.entries.size());
  EXPECT_EQ(a.entries.back().length, 2) << "cut to what the file holds";
  ASSERT_EQ(a.repairs.size(), 1u);
  EXPECT_NE(a.repairs[0].find("member KIS.DAT (entry 5) lies outside the file: cut to 2 bytes"), std::string::npos)
      << a.repairs[0];
  Result cat = Zvdat("cat '" + (dir_ / "CUT.DAT").string() + "' CIKK.DAT");
  EXPECT_EQ(cat.status, 0) << cat.out;
  EXPECT_NE(cat.out.find("Első sor"), std::string::npos);
  EXPECT_NE(cat.out.find("KIS.DAT (entry 5) lies outside the file"), std::string::npos) << cat.out;

  // A count that promises more entries than the file holds: the missing ones read as empty.
  zvdat::Bytes header(whole.begin(), whole.begin() + 17 + 21 * 2 + 5);
  zvtest::WriteBytes(dir_ / "SHORT.DAT", header);
  zvdat::ArchiveListing s = zvdat::ReadArchive(dir_ / "SHORT.DAT");
  ASSERT_EQ(s.entries.size(), intact.entries.size());
  EXPECT_EQ(s.entries[0].name, "CIKK.DAT");
  EXPECT_EQ(s.entries[0].length, 0) << "its text lies past the end";
  EXPECT_EQ(s.entries[3].name, "");
  EXPECT_EQ(s.entries[3].length, 0);
  Result list = Zvdat("list '" + (dir_ / "SHORT.DAT").string() + "'");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_NE(list.out.find("directory entry 4 lies past the end of the file: read as empty"), std::string::npos)
      << list.out;
}
