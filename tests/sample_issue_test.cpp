// The built sample issue: every article the readers can open is there, fits the screen, and
// leaves its pictures' rectangles free of text.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/content_table.h"
#include "content/text_content.h"
#include "formats/pcx.h"
#include "zvdat/lib/archive_file.h"

namespace {

// Reads the built archive and compares it with the content tables compiled into the readers,
// without running either reader. The fixture loads the archive and the graphical reader's table
// afresh for each test; the text-mode table is built only where it is needed. One test looks up
// article members and measures their lines, the other sets each picture's rectangle against the
// characters of its article.
const std::filesystem::path kArchive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";

class SampleIssue : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on an unread
    // archive.
    ASSERT_TRUE(std::filesystem::exists(kArchive)) << kArchive << " is missing (the build makes it: target issue_dat)";
    archive = zvdat::ReadArchive(kArchive);
    zv::BuildContentTable(table);
  }
  zvdat::ArchiveListing archive;
  zv::ContentTable table;
};

bool IsArticle(zv::EntryKind kind) { return kind == zv::EntryKind::Article || kind == zv::EntryKind::ArticleNoExport; }
bool IsArticle(zv::TextEntryKind kind) {
  return kind == zv::TextEntryKind::Article || kind == zv::TextEntryKind::ArticleNoExport;
}

TEST_F(SampleIssue, EveryArticleOfBothTablesIsThereAndFitsEightyColumns) {
  zv::TextContentTable text;
  zv::BuildTextContentTable(text);
  // A member named in both tables is listed twice and simply checked twice.
  std::vector<std::string> members;
  for (int s = 1; s <= zv::kSlots; ++s) {
    if (IsArticle(table.slots[s].kind)) members.push_back(table.slots[s].target.str());
    if (IsArticle(text.entries[s].kind)) members.push_back(text.entries[s].target.str());
  }
  for (const std::string& m : members) {
    const auto* e = archive.Find(m);
    ASSERT_NE(e, nullptr) << m;
    auto lines = zvdat::ArticleLines(archive.MemberBytes(*e));
    EXPECT_GE(lines.size(), 40u) << m;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 80u) << m << " line " << i + 1;
  }
}

TEST_F(SampleIssue, NoTextInkFallsOnAPicture) {
  for (int n = 1; n <= zv::kPictures; ++n) {
    const zv::PictureRecord& r = table.pictureTable[n];
    const auto* pcx = archive.Find(std::to_string(n) + ".PCX");
    const zv::ContentEntry& article = table.slots[r.slot];
    // A picture number with no PCX member, or whose slot holds no article, is passed over without
    // failing.
    if (!pcx || !IsArticle(article.kind)) continue;
    const auto* member = archive.Find(article.target.view());
    ASSERT_NE(member, nullptr) << article.target.str();
    zvdat::PcxImage image = zvdat::ReadPcx(archive.MemberBytes(*pcx));
    auto lines = zvdat::ArticleLines(archive.MemberBytes(*member));
    // The text must reach past the picture and go on for a page.
    EXPECT_GE(static_cast<int>(lines.size()), r.first + r.height - 1 + 16) << n << " in " << article.target.str();
    // Line numbers count from 1, and r.height is in text lines, while r.x and the image width are
    // in pixels.
    for (int line = r.first; line < r.first + r.height && line <= static_cast<int>(lines.size()); ++line) {
      const std::string& text = lines[line - 1];
      for (size_t c = 0; c < text.size(); ++c) {
        if (text[c] == ' ') continue;
        // Column c covers pixels 8c to 8c+7: with r.x at 320, column 39 ends at 319 and passes,
        // column 40 starts at 320 and fails.
        int left = static_cast<int>(c) * 8, right = left + 7;
        EXPECT_TRUE(right < r.x || left >= r.x + image.width)
            << "picture " << n << " and the character at line " << line << ", column " << c + 1 << " of "
            << article.target.str();
      }
    }
  }
}

}  // namespace
