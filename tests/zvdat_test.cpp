// The toolkit: an issue directory packed, listed and read back, and the text flow.
#include <gtest/gtest.h>

#include <sstream>

#include "content/content_table.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/article_source.h"
#include "zvdat/lib/issue_build.h"

namespace {

TEST(ZozLines, RefusesACharacterOutsideTheCodePageWithItsPlace) {
  try {
    zvdat::ZozLines("első sor\nkét “idézet”\n", "cikk.txt");
    FAIL() << "no error";
  } catch (const zvdat::SourceError& e) {
    EXPECT_STREQ(e.what(), "cikk.txt:2:5: character '“' (U+201C) is not in the ZOZ-2 code page");
  }
  auto lines = zvdat::ZozLines("Árvíztűrő tükörfúrógép\r\nŐŰ\n", "x");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "\xA7\x98");
}

TEST(FlowArticle, FillsLinesOfAtMostEightyAndKeepsIndentedLines) {
  std::vector<std::string> src = {
      "egy ketto harom negy ot hat het nyolc kilenc tiz tizenegy tizenketto "
      "tizenharom tizennegy tizenot tizenhat tizenhet",
      "", "masodik", "  kept   as   is", "harmadik"};
  auto out = zvdat::FlowArticle(src, {});
  ASSERT_GE(out.size(), 6u);
  for (const auto& l : out) EXPECT_LE(l.size(), 80u);
  EXPECT_EQ(out[1].substr(0, 5), "tizen");
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3], "masodik");
  EXPECT_EQ(out[5], "  kept   as   is");
  EXPECT_EQ(out.back(), "harmadik");
}

TEST(FlowArticle, LeavesThePicturesColumnsFree) {
  std::string para;
  for (int i = 0; i < 400; ++i) para += "szo" + std::to_string(i) + " ";
  // Left picture 0..199 px (cols 0-24, margin to 26), right picture at 480 (cols 59.. from 59),
  // a centred banner that leaves 20 clear columns each side (19 for text, past the margin), and
  // a wider one that leaves no side of 20.
  std::vector<zvdat::PictureBox> pics = {{3, 4, 0, 200}, {10, 2, 480, 160}, {20, 3, 160, 320}, {30, 2, 152, 336}};
  auto out = zvdat::FlowArticle({para}, pics);
  for (int line = 1; line <= static_cast<int>(out.size()); ++line) {
    const std::string& l = out[line - 1];
    std::vector<zvdat::TextRange> bands = zvdat::FreeBands(line, pics);
    for (size_t c = 0; c < l.size(); ++c) {
      if (l[c] == ' ') continue;
      bool inBand = false;
      for (const zvdat::TextRange& r : bands) inBand |= static_cast<int>(c) >= r.begin && static_cast<int>(c) < r.end;
      EXPECT_TRUE(inBand) << line << ":" << c;
    }
  }
  EXPECT_EQ(out[2].find_first_not_of(' '), 26u);  // line 3 starts right of the left picture
  EXPECT_LE(out[9].size(), 59u);                  // line 10 ends before the right picture
  // Lines 20-22: two columns, read down the left band, then down the right one.
  ASSERT_EQ(zvdat::FreeBands(20, pics).size(), 2u);
  EXPECT_EQ(zvdat::FreeBands(20, pics)[0].end, 19);
  EXPECT_EQ(zvdat::FreeBands(20, pics)[1].begin, 61);
  // The first and the last word of a band of a line.
  auto words = [&](int line, size_t from, size_t width) {
    std::istringstream in(out[line - 1].substr(from, width));
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
  };
  auto next = [](const std::string& w) { return "szo" + std::to_string(std::stoi(w.substr(3)) + 1); };
  EXPECT_EQ(words(20, 0, 19).front(), next(words(19, 0, 80).back()));
  EXPECT_EQ(words(21, 0, 19).front(), next(words(20, 0, 19).back()));
  EXPECT_EQ(words(20, 61, 19).front(), next(words(22, 0, 19).back()));
  EXPECT_EQ(words(23, 0, 80).front(), next(words(22, 61, 19).back()));
  EXPECT_EQ(out[29], "");  // line 30: no side wide enough
  EXPECT_TRUE(zvdat::FreeBands(30, pics).empty());
}

TEST(FlowArticle, LosesNoLetterOfALongWord) {
  const std::string y75(75, 'y'), w25(25, 'w'), v90(90, 'v');
  // A picture at x 0-199 leaves columns 26-79 on lines 2-5: too narrow for the word of 75,
  // which waits below it. Only the word longer than a line is broken, and its rest follows.
  std::vector<zvdat::PictureBox> pics = {{2, 4, 0, 200}};
  auto out = zvdat::FlowArticle({"eleje " + y75 + " " + w25 + " " + v90 + " vege"}, pics);
  EXPECT_EQ(out,
            (std::vector<std::string>{"eleje", "", "", "", "", y75, w25, v90.substr(0, 80), v90.substr(80) + " vege"}));
}

TEST(ZozLines, RefusesAKeptLineWiderThanTheScreen) {
  EXPECT_NO_THROW(zvdat::ZozLines("  " + std::string(78, 'k') + "     \n" + std::string(120, 'p') + "\n", "x"));
  try {
    zvdat::ZozLines("elso\n  " + std::string(79, 'k') + "\n", "cikk.txt");
    FAIL() << "no error";
  } catch (const zvdat::SourceError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cikk.txt:2:81: ", 0), 0u) << e.what();
  }
}

TEST(IssueBuild, PacksAnIssueThatReadsBackExactly) {
  zvtest::TempDir issue, members;
  std::filesystem::create_directories(issue / "articles");
  std::ofstream(issue / "articles" / "TEST.txt") << "Egy rövid cikk, ékezetekkel: őű ŐŰ.\n\n  megtartott sor\n";
  zvtest::WriteBytes(members / "zvthings.dat", {1, 2, 3});
  zvdat::IssueBuild build = zvdat::CollectIssue(issue.path(), {members.path()});
  // TEST.DAT is not in the content table, so only the generated member is packed, and the
  // fixed members the readers open are reported missing.
  ASSERT_EQ(build.members.size(), 1u);
  EXPECT_EQ(build.members[0].name, "ZVTHINGS.DAT");
  EXPECT_NE(std::find(build.missing.begin(), build.missing.end(), "ZVCHARS0.DAT"), build.missing.end());

  auto file = zvdat::BuildArchive({{"A.DAT", zvdat::StoredArticle({"első", "", "vége"})}, {"B.PCX", {9, 9}}});
  zvdat::WriteFileAtomic(issue / "ZV17.DAT", file);
  zvdat::ArchiveListing l = zvdat::ReadArchive(issue / "ZV17.DAT");
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[1].name, "B.PCX");
  EXPECT_EQ(zvdat::ArticleLines(l.MemberBytes(*l.Find("A.DAT"))), (std::vector<std::string>{"első", "", "vége"}));
  EXPECT_FALSE(std::filesystem::exists(issue / "ZV17.DAT.part"));
}

TEST(IssueBuild, AnArticleOfTheTableComesBackAsTheReadersShowIt) {
  zv::ContentTable table;
  zv::BuildContentTable(table);
  std::string member = table.slots[1].target.str();
  ASSERT_FALSE(member.empty()) << "slot 1 names no article";
  zvtest::TempDir issue;
  std::filesystem::create_directories(issue / "articles");
  std::string source = "Kedves Olvasó! Ez a szám tele van ékezettel: árvíztűrő tükörfúrógép, ŐŰ.\n\n  kept\n";
  std::ofstream(issue / "articles" / (member.substr(0, member.rfind('.')) + ".txt")) << source;
  zvdat::IssueBuild build = zvdat::CollectIssue(issue.path(), {});
  zvdat::WriteFileAtomic(issue / "OUT.DAT", zvdat::BuildArchive(build.members));
  zvdat::ArchiveListing l = zvdat::ReadArchive(issue / "OUT.DAT");
  ASSERT_NE(l.Find(member), nullptr);
  EXPECT_EQ(zvdat::ArticleLines(l.MemberBytes(*l.Find(member))), zvdat::FlowArticle(zvdat::ZozLines(source, "x"), {}));
  EXPECT_EQ(zvdat::ArticleLines(l.MemberBytes(*l.Find(member))).front().substr(0, 6), "Kedves");
}

TEST(BuildArchive, RefusesWhatTheReadersCannotHold) {
  std::vector<zvdat::Member> many(101, {"X", {}});
  for (size_t i = 0; i < many.size(); ++i) many[i].name = "M" + std::to_string(i);
  EXPECT_THROW(zvdat::BuildArchive(many), std::invalid_argument);
  EXPECT_THROW(zvdat::BuildArchive({{"THIRTEENCHARS", {}}}), std::invalid_argument);
  EXPECT_THROW(zvdat::BuildArchive({{"A", {}}, {"A", {}}}), std::invalid_argument);
}

}  // namespace
