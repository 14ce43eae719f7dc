// The sample issue as a book and a site: the table of contents follows the menus, every
// chapter says what `zvdat cat` says, every picture sits once at its line, and every link of
// the site leads somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "content/content_table.h"
#include "pc/zoz2.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/article_join.h"
#include "zvdat/lib/epub_book.h"
#include "zvdat/lib/html_site.h"
#include "zvdat/lib/issue_document.h"
#include "zvdat/lib/markup.h"
#include "zvdat/lib/zip_writer.h"

namespace {

namespace fs = std::filesystem;
const fs::path kArchive = fs::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";

// The ampersand comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded further
// into "<".
std::string Unescape(std::string s) {
  static const std::pair<const char*, const char*> kRefs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [ref, ch] : kRefs)
    for (size_t at; (at = s.find(ref)) != std::string::npos;) s.replace(at, std::string(ref).size(), ch);
  return s;
}

// Has to run before Unescape: a "<" decoded from the text would otherwise be taken for the start
// of a tag and swallow the words after it.
std::string StripTags(const std::string& s) { return std::regex_replace(s, std::regex("<[^>]*>"), ""); }

// The member's lines as `zvdat cat` prints them (the test ZvdatCatPrintsTheseLines ties the two).
const std::vector<std::string>& CatLines(const zvdat::ArchiveListing& archive, const std::string& member) {
  // Several tests ask for the same members, so the joined lines are kept for the whole run. The
  // returned references stay good as the cache grows, because a std::map does not move its
  // elements. The member must be in the archive, as the result of Find is used unchecked.
  static std::map<std::string, std::vector<std::string>> cache;
  if (cache.count(member)) return cache[member];
  std::vector<std::string> lines;
  for (const std::string& line : zvdat::ArticleLines(archive.MemberBytes(*archive.Find(member))))
    lines.push_back(zv::GlyphsToUtf8(line));
  return cache[member] = lines;
}

// Strips spaces but no other white space; a string that is empty or all spaces gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits at any white space, so two texts that differ just in line breaks or indentation give the
// same words.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

class SampleIssueBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kArchive)) return;
    archive = new zvdat::ArchiveListing(zvdat::ReadArchive(kArchive));
    doc = new zvdat::IssueDocument(zvdat::ReadIssueDocument(*archive, "ZV17.DAT"));
    files = new std::map<std::string, std::string>;
    for (const auto& e : zvdat::ReadZip(zvdat::BuildEpub(*doc, {"urn:uuid:x", "2000-01-01T00:00:00Z"})))
      (*files)[e.name] = std::string(e.data.begin(), e.data.end());
  }
  static void TearDownTestSuite() {
    delete files;
    delete doc;
    delete archive;
  }
  void SetUp() override {
    ASSERT_NE(archive, nullptr) << kArchive << " is missing (the build makes it: target issue_dat)";
    zv::BuildContentTable(table);
  }
  static inline zvdat::ArchiveListing* archive = nullptr;
  static inline zvdat::IssueDocument* doc = nullptr;
  static inline std::map<std::string, std::string>* files = nullptr;
  zv::ContentTable table;
};

// The table of contents as the menus give it: a menu's rows in slot order, an article row as a
// link, a submenu row (not one back to a menu on the way) as a heading over that menu's rows.
void ExpectedToc(const zv::ContentTable& t, int menu, std::vector<int>& path, int depth,
                 std::vector<std::string>& out) {
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = t.slots[s];
    if (e.menu != menu) continue;
    if (e.kind == zv::EntryKind::Article || e.kind == zv::EntryKind::ArticleNoExport) {
      out.push_back(std::to_string(depth) + " a text/cikk" + std::to_string(s) + ".xhtml " +
                    zvdat::EscapeMarkup(zv::GlyphsToUtf8(e.caption.view())));
    } else if (e.kind == zv::EntryKind::Submenu) {
      int target = zv::MenuNumber(e.target.view());
      if (std::find(path.begin(), path.end(), target) != path.end()) continue;
      out.push_back(std::to_string(depth) + " span " + zvdat::EscapeMarkup(zv::GlyphsToUtf8(e.caption.view())));
      path.push_back(target);
      ExpectedToc(t, target, path, depth + 1, out);
      path.pop_back();
    }
  }
}

TEST_F(SampleIssueBook, TableOfContentsHasEveryArticleRowInMenuOrderAndNesting) {
  const std::string& nav = (*files)["EPUB/nav.xhtml"];
  std::regex token("<ol>|</ol>|<a href=\"([^\"]*)\">([^<]*)</a>|<span>([^<]*)</span>");
  std::vector<std::string> got;
  // The outermost list raises this to 0, the depth at which ExpectedToc starts.
  int depth = -1;
  for (std::sregex_iterator m(nav.begin(), nav.end(), token), end; m != end; ++m) {
    std::string t = (*m)[0];
    if (t == "<ol>") ++depth;
    else if (t == "</ol>") --depth;
    else if ((*m)[1].matched) got.push_back(std::to_string(depth) + " a " + (*m)[1].str() + " " + (*m)[2].str());
    else got.push_back(std::to_string(depth) + " span " + (*m)[3].str());
  }
  std::vector<std::string> expected;
  // The main menu is on the path from the start, so rows that lead back to it are not listed as
  // submenus.
  std::vector<int> path{1};
  ExpectedToc(table, 1, path, 0, expected);
  // The jukebox and the credits are not rows found by ExpectedToc; they close the contents at the
  // top level.
  expected.push_back("0 a zenegep.xhtml Wurlitzer, azaz a zenék");
  expected.push_back("0 a keszitok.xhtml Készítők");
  EXPECT_EQ(got, expected);
  int articles = 0;
  // Counts the article links alone: submenu headings are spans, and the two closing pages lie
  // outside text/.
  for (const auto& g : got) articles += g.find(" a text/") != std::string::npos;
  EXPECT_EQ(articles, 46);
}

// Brings every run of white space down to one space and drops it at the ends, so that paragraphs
// can be compared whatever their line breaks.
std::string Collapsed(const std::string& s) {
  std::string out;
  for (const std::string& w : Words(s)) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The blocks of a chapter (text without markup), in order, with their element names.
std::vector<std::pair<std::string, std::string>> ChapterBlocks(const std::string& xhtml) {
  // The \1 makes the closing tag match the opening one, and the shortest match ends a block at its
  // first closing tag. [\s\S] is used because a dot would not cross line breaks.
  std::regex block("<(p|h2|pre) data-line=\"\\d+\">([\\s\\S]*?)</\\1>");
  // The chapter's header is cut off, so its words are not counted as article text. A page without
  // one makes substr throw, which fails the test.
  std::string body = xhtml.substr(xhtml.find("</header>"));
  std::vector<std::pair<std::string, std::string>> blocks;
  for (std::sregex_iterator m(body.begin(), body.end(), block), end; m != end; ++m)
    blocks.push_back({(*m)[1], Unescape(StripTags((*m)[2]))});
  return blocks;
}

// A chapter holds the words `zvdat cat` prints, each as often, and its blocks are the source's
// paragraphs again (a run of lines kept as they stand is one block), however the flow set them
// around the pictures.
TEST_F(SampleIssueBook, EveryChapterSaysWhatCatSaysInTheSourcesParagraphs) {
  for (const zvdat::DocChapter& c : doc->chapters) {
    SCOPED_TRACE(c.member);
    auto blocks = ChapterBlocks((*files)["EPUB/text/cikk" + std::to_string(c.slot) + ".xhtml"]);
    std::vector<std::string> chapterWords, catWords;
    for (const auto& b : blocks)
      for (const std::string& w : Words(b.second)) chapterWords.push_back(w);
    for (const std::string& line : CatLines(*archive, c.member))
      for (const std::string& w : Words(line)) catWords.push_back(w);
    std::sort(chapterWords.begin(), chapterWords.end());
    std::sort(catWords.begin(), catWords.end());
    EXPECT_EQ(chapterWords, catWords);

    fs::path source =
        fs::path(ZV_SOURCE_DIR) / "issue" / "articles" / (c.member.substr(0, c.member.find('.')) + ".txt");
    if (!fs::exists(source)) continue;
    auto bytes = zvtest::ReadBytes(source);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> paragraphs;
    bool open = false, kept = false;
    for (std::string line; std::getline(in, line);) {
      bool keep = line.rfind("  ", 0) == 0 && !Trim(line).empty();
      if (Trim(line).empty()) {
        open = false;
        continue;
      }
      if (!open || keep != kept) paragraphs.emplace_back();
      paragraphs.back() += " " + line;
      open = true;
      kept = keep;
    }
    ASSERT_EQ(blocks.size(), paragraphs.size());
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(Collapsed(blocks[i].second), Collapsed(paragraphs[i])) << i;
  }
}

TEST_F(SampleIssueBook, EveryPictureSitsOnceInItsChapterAtItsLine) {
  for (int n = 1; n <= zv::kPictures; ++n) {
    const zv::PictureRecord& r = table.pictureTable[n];
    if (r.slot == 0) continue;
    SCOPED_TRACE("picture " + std::to_string(n));
    std::string src = "../images/kep" + std::to_string(n) + ".png\"";
    for (const auto& [name, text] : *files) {
      if (name.rfind("EPUB/text/", 0) != 0) continue;
      size_t count = 0;
      for (size_t at = text.find(src); at != std::string::npos; at = text.find(src, at + 1)) ++count;
      bool own = name == "EPUB/text/cikk" + std::to_string(r.slot) + ".xhtml";
      EXPECT_EQ(count, own ? 1u : 0u) << name;
      if (own) {
        EXPECT_NE(text.find("data-line=\"" + std::to_string(r.first) + "\" src=\"" + src), std::string::npos);
      }
    }
  }
  // In the document every picture stands between blocks, never inside a sentence: a figure of its
  // own, or first in the paragraph it opens. The boundary is the one nearest its line: before the
  // block that holds the line, or after it when the line lies in the block's second half.
  for (const zvdat::DocChapter& c : doc->chapters) {
    SCOPED_TRACE(c.member);
    std::vector<size_t> text;  // the blocks that are not figures, in order
    for (size_t b = 0; b < c.blocks.size(); ++b)
      if (c.blocks[b].kind != zvdat::DocBlock::Kind::Figure) text.push_back(b);
    for (size_t b = 0; b < c.blocks.size(); ++b) {
      const zvdat::DocBlock& block = c.blocks[b];
      bool textSeen = false;
      for (const zvdat::DocSpan& s : block.spans) {
        if (s.picture < 0) {
          textSeen = true;
          continue;
        }
        const zvdat::DocPicture& p = c.pictures[s.picture];
        SCOPED_TRACE(p.member);
        EXPECT_FALSE(textSeen) << "inside the text of a paragraph";
        // The text block the picture comes before (text.size(): after the last).
        size_t opens = static_cast<size_t>(std::lower_bound(text.begin(), text.end(), b) - text.begin());
        size_t nearest = 0;
        while (nearest < text.size() && c.blocks[text[nearest]].lastLine < p.line) ++nearest;
        if (nearest < text.size()) {
          const zvdat::DocBlock& holder = c.blocks[text[nearest]];
          if (p.line - holder.firstLine > holder.lastLine + 1 - p.line) ++nearest;
        }
        EXPECT_EQ(opens, nearest) << "line " << p.line;
        if (block.kind != zvdat::DocBlock::Kind::Figure) {
          EXPECT_NE(p.place, zvdat::DocPicture::Place::Centre);
        }
      }
    }
  }
}

TEST_F(SampleIssueBook, ZvdatCatPrintsTheseLines) {
  // One member is enough to tie CatLines to the tool's output; the other tests then compare with
  // CatLines and need not start a process.
  const std::string member = doc->chapters.front().member;
  std::string command = std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat cat " + kArchive.string() + " " + member;
  std::FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Closed after the output has been read to its end; closing sooner could break off the tool
  // while it writes and spoil its exit status.
  EXPECT_EQ(pclose(p), 0);
  std::string expected;
  for (const std::string& line : CatLines(*archive, member)) expected += line + "\n";
  EXPECT_EQ(out, expected);
}

// Every page of the site; the songs rendered for one of them only, as rendering is the slow part.
TEST_F(SampleIssueBook, SiteLinksAndImagesAllResolveAndEveryImageSaysWhatItIs) {
  zvtest::TempDir dir;
  // A copy, because the songs are cleared next and the shared document must keep them for the
  // other tests.
  zvdat::IssueDocument site = *doc;
  // Starts at 1, so the first song keeps its module and is the one rendered. That is why dal01.wav
  // is the single song link expected below.
  for (size_t i = 1; i < site.songs.size(); ++i) site.songs[i].module.clear();
  zvdat::WriteSite(site, dir.path(), {});
  std::regex link("(href|src)=\"([^\"]*)\"");
  std::regex img("<img [^>]*>");
  // At least one character is required, so an empty alt text fails as well as a missing one.
  std::regex alt("alt=\"([^\"]+)\"");
  int pages = 0, images = 0;
  std::set<std::string> songs;
  // Looks at the top folder alone, where the pages are; the rendered songs lie in zene/.
  for (const auto& f : fs::directory_iterator(dir.path())) {
    if (f.path().extension() != ".html") continue;
    ++pages;
    SCOPED_TRACE(f.path().filename().string());
    auto bytes = zvtest::ReadBytes(f.path());
    std::string html(bytes.begin(), bytes.end());
    EXPECT_NE(html.find("<html lang=\"hu\">"), std::string::npos);
    for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m) {
      std::string target = (*m)[2].str();
      // A target starting with # stays on the page and needs an element with that id. Anything
      // else must be a file, its path taken from the site's root.
      if (target.rfind("#", 0) == 0) {
        EXPECT_NE(html.find("id=\"" + target.substr(1) + "\""), std::string::npos) << target;
        continue;
      }
      EXPECT_TRUE(fs::is_regular_file(dir.path() / target)) << target;
      if (target.rfind("zene/", 0) == 0) songs.insert(target);
    }
    for (std::sregex_iterator m(html.begin(), html.end(), img), end; m != end; ++m, ++images) {
      std::string tag = (*m)[0];
      EXPECT_TRUE(std::regex_search(tag, alt)) << tag;
    }
  }
  EXPECT_EQ(pages, 46 + 6 + 1 + 2);  // articles, submenus, index, jukebox and credits
  EXPECT_EQ(images, 20 + 1 + 2) << "in-article pictures, the cover, the two credits scrolls";
  EXPECT_EQ(songs, (std::set<std::string>{"zene/dal01.wav"}));
  for (const auto& w : fs::directory_iterator(dir.path() / "zene")) {
    auto bytes = zvtest::ReadBytes(w.path());
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // After the 44-byte header come 2-byte samples, 49716 to the second, so 10 seconds are 994320
    // bytes. The bounds catch a song that stops at once or never finds its end.
    double seconds = static_cast<double>(bytes.size() - 44) / 2 / 49716;
    EXPECT_GT(seconds, 10) << w.path();
    EXPECT_LT(seconds, 300) << w.path();
  }
}

}  // namespace
