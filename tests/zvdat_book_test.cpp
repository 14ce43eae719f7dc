// The issue as a book and a site: lines joined back into paragraphs, the ZIP container, the
// issue document read from a small archive, and the commands' refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "content/content_table.h"
#include "formats/pcx.h"
#include "pc/zoz2.h"
#include "test_support.h"
#include "zvdat/lib/article_join.h"
#include "zvdat/lib/epub_book.h"
#include "zvdat/lib/issue_document.h"
#include "zvdat/lib/issue_markup.h"
#include "zvdat/lib/zip_writer.h"

namespace {

using Kind = zvdat::JoinedBlock::Kind;
// The unscoped names keep each row of the case table on a line or two; JoinCase's expected blocks
// and the last check of the round-trip test use them.
constexpr Kind P = Kind::Paragraph, Pre = Kind::Preformatted;

// Tests are written in UTF-8, but JoinParagraphs, FlowArticle and StoredArticle take text in the
// ZOZ2 encoding, so whatever goes into them passes through here first. Results are turned back to
// UTF-8 before they are compared.
std::string Z(const std::string& utf8) { return zv::Utf8ToZoz2(utf8).text; }
// Converts line by line and keeps empty strings, which matter: an empty line is what separates two
// paragraphs.
std::vector<std::string> Z(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const auto& s : utf8) out.push_back(Z(s));
  return out;
}

// One row of the table: the article's lines as a reader would show them, the pictures they flow
// around, and the blocks that must come out, in order. Everything is UTF-8 here; the test converts
// it.
struct JoinCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<zvdat::PictureBox> pictures;
  // The expected text has the joined form: single spaces between the former lines of a paragraph,
  // a newline between the lines of a preformatted block.
  std::vector<std::pair<Kind, std::string>> blocks;
};

// The indentation of text beside a picture 320 pixels wide at the left edge: 320 / 8 = 40 columns
// of picture and one blank column. A line with more blanks than this is indented on purpose.
const std::string k41(41, ' ');
// The length matters: a row filled to column 80 has no room for a trailing blank, so the join has
// to supply the space before the next word itself.
const std::string kEighty = "Ez a sor pontosan nyolcvan karakter hosszú, ahogy a képernyő szélessége engedi x";

// For the centred picture {1, 2, 160, 320} the right column starts at offset (160 + 320) / 8 + 1 =
// 61, so each row pads its left text to 61: 9 characters and 52 blanks, 10 and 51, or 5 and 56.
// Changing a left text means changing its padding too. The boxes {2, 3, 100, 440} and {2, 8, 100,
// 440} leave only about 12 columns on either side, which is why empty lines beside them need not
// end a paragraph.
const JoinCase kJoinCases[] = {
    {"flowed lines become one paragraph; an empty line separates",
     {"Egy kettő", "három négy.", "", "Öt hat."},
     {},
     {{P, "Egy kettő három négy."}, {P, "Öt hat."}}},
    {"a line broken at 80 columns goes on after one space",
     {kEighty, "és itt folytatódik."},
     {},
     {{P, kEighty + " és itt folytatódik."}}},
    {"indented lines stay preformatted, each with its indentation",
     {"Írd be:", "", "  ZV17B S V 3", "    és Enter", "", "Kész."},
     {},
     {{P, "Írd be:"}, {Pre, "  ZV17B S V 3\n    és Enter"}, {P, "Kész."}}},
    {"a preformatted line right after a paragraph starts its own block",
     {"Szöveg", "  kód", "tovább"},
     {},
     {{P, "Szöveg"}, {Pre, "  kód"}, {P, "tovább"}}},
    {"box drawing and a table's wide gaps are preformatted",
     {"┌──┐", "└──┘", "", "Név     Pont"},
     {},
     {{Pre, "┌──┐\n└──┘"}, {Pre, "Név     Pont"}}},
    {"a line of one word is a paragraph of its own", {"Vége."}, {}, {{P, "Vége."}}},
    {"a line of one word inside a paragraph joins it",
     {"Ez a mondat", "hosszan", "folytatódik."},
     {},
     {{P, "Ez a mondat hosszan folytatódik."}}},
    {"lines flowed beside a picture on the left are not indented text",
     {k41 + "a kép mellett", k41 + "folytatódik", "és alatta is."},
     {{1, 2, 0, 320}},
     {{P, "a kép mellett folytatódik és alatta is."}}},
    {"beside a picture, a line indented past the flow's start is preformatted",
     {k41 + "szöveg", k41 + "   kód"},
     {{1, 2, 0, 320}},
     {{P, "szöveg"}, {Pre, k41 + "   kód"}}},
    {"empty lines beside a picture that leaves no room wait in mid-sentence",
     {"A kúriában", "", "", "", "negyven éve nem lakik senki."},
     {{2, 3, 100, 440}},
     {{P, "A kúriában negyven éve nem lakik senki."}}},
    {"beside such a picture, an ended sentence or a capital still starts a paragraph",
     {"Vége.", "", "", "", "új sor", "", "", "", "", "Ébred a falu"},
     {{2, 8, 100, 440}},
     {{P, "Vége."}, {P, "új sor"}, {P, "Ébred a falu"}}},
    {"beside a centred picture the left column is read first, then the right",
     {"Egy kettő" + std::string(52, ' ') + "öt hat", "három négy" + std::string(51, ' ') + "hét.", "", "Más sor."},
     {{1, 2, 160, 320}},
     {{P, "Egy kettő három négy öt hat hét."}, {P, "Más sor."}}},
    {"a new column that does not go on with the sentence starts a paragraph",
     {"Vége." + std::string(56, ' ') + "Más", "", "x"},
     {{1, 1, 160, 320}},
     {{P, "Vége."}, {P, "Más"}, {P, "x"}}},
    {"empty lines and trailing blanks leave nothing behind", {"", "  ", "Egy   ", "", ""}, {}, {{P, "Egy"}}},
};

TEST(JoinParagraphs, TableOfCases) {
  for (const JoinCase& c : kJoinCases) {
    // The cases share one test body, so the trace is what tells which row of the table failed.
    SCOPED_TRACE(c.name);
    auto blocks = zvdat::JoinParagraphs(Z(c.lines), c.pictures);
    // Fatal, because the loop indexes both lists with the same i and would run past the shorter
    // one.
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].kind, c.blocks[i].first) << i;
      EXPECT_EQ(zvdat::BlockUtf8(blocks[i]), c.blocks[i].second) << i;
    }
  }
}

// A round trip: FlowArticle breaks the paragraphs into screen lines around two pictures, and
// JoinParagraphs, given the same lines and the same pictures, has to return the text character for
// character.
TEST(JoinParagraphs, UndoesTheFlowAroundPicturesAndAcrossCutWords) {
  // Longer than the 80 columns of a row, so the flow can't avoid cutting it. The join must put the
  // pieces together without a space, unlike lines broken between words.
  std::string longWord(100, 'w');
  std::vector<std::string> paragraphs = {
      "Első bekezdés, amely elég hosszú ahhoz, hogy több sorba törjön, mert a kép mellett kevés a hely, és a "
      "szöveg a kép jobb oldalán folyik le, aztán a kép alatt teljes szélességben megy tovább, ahogy kell.",
      "Egyszó",
      "Egy túl hosszú szó jön, " + longWord + " és utána a mondat vége.",
  };
  std::vector<std::string> source;
  // The empty string after each paragraph is its separator; without it the flow would see one long
  // paragraph.
  for (const auto& p : paragraphs) source.insert(source.end(), {p, ""});
  // The leading blanks make this a line to be kept as it stands, so it must come back as a
  // preformatted block after the three paragraphs.
  source.push_back("  megtartott sor");
  std::vector<zvdat::PictureBox> pictures = {{2, 4, 0, 300}, {9, 5, 160, 320}};
  std::vector<std::string> lines = zvdat::FlowArticle(Z(source), pictures);
  ASSERT_GT(lines.size(), 8u);
  auto blocks = zvdat::JoinParagraphs(lines, pictures);
  // Three paragraphs and the kept line. A wrong split or merge shows up here, before the texts are
  // compared by index.
  ASSERT_EQ(blocks.size(), 4u);
  for (size_t i = 0; i < paragraphs.size(); ++i) EXPECT_EQ(zv::GlyphsToUtf8(blocks[i].text), paragraphs[i]);
  EXPECT_EQ(blocks[3].kind, Pre);
  // Each line is found where it begins.
  EXPECT_EQ(blocks[0].lineStarts.front(), (std::pair<int, size_t>{1, 0}));
  // lastLine is inclusive, hence the + 1. There is one entry for each line of the paragraph, the
  // narrow ones beside the picture included, as a pair of line number and offset into the joined
  // text.
  EXPECT_EQ(blocks[0].lineStarts.size(), static_cast<size_t>(blocks[0].lastLine - blocks[0].firstLine + 1));
}

// An EPUB reader recognises the format by an uncompressed mimetype entry at the very start of the
// container, so its method, its place and its exact byte offsets are all checked.
TEST(ZipWriter, MimetypeFirstAndStoredThenEntriesReadBack) {
  zvdat::ZipWriter zip;
  zip.Add("mimetype", std::string_view("application/epub+zip"), zvdat::ZipWriter::Method::Store);
  std::string text(5000, 'a');
  // No method is given here, and the check of entries[1] below expects 8, deflate. The 5000 equal
  // letters also have to come back in full, so ReadZip must inflate what was compressed.
  zip.Add("EPUB/a.xhtml", text);
  std::vector<uint8_t> binary = {0, 1, 2, 255};
  zip.Add("b.png", binary, zvdat::ZipWriter::Method::Store);
  // A second entry of the same name is refused. The count of three entries below also shows that
  // the failed call added nothing.
  EXPECT_THROW(zip.Add("b.png", binary), std::invalid_argument);
  auto bytes = zip.Finish();
  // The first local header holds "mimetype" with no extra field, its content at byte 38.
  EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "mimetype");
  // A local header is 30 bytes and the name "mimetype" 8, so the content starts at 38 if the extra
  // field is empty; its 20 characters end at 58.
  EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 58), "application/epub+zip");
  auto entries = zvdat::ReadZip(bytes);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].method, 0);
  EXPECT_EQ(entries[1].method, 8);
  EXPECT_EQ(std::string(entries[1].data.begin(), entries[1].data.end()), text);
  EXPECT_EQ(entries[2].data, binary);
  // Calling Finish again must neither use up the entries nor append to the earlier result.
  EXPECT_EQ(zip.Finish(), bytes) << "the same entries give the same bytes";
}

// A small archive with two articles of the content table (slots 1 and 27, the second with its
// picture, record 20) and no other member.
class SmallIssue : public ::testing::Test {
 protected:
  // The order matters: the picture's box is needed before the text can be flowed, and the flowed
  // lines before the archive can be built. A fatal failure in here keeps the test body from
  // running.
  void SetUp() override {
    zv::BuildContentTable(table);
    const zv::PictureRecord& r = table.pictureTable[kPicture];
    // The fixture rests on record 20 belonging to slot 27. If the content table changes, this
    // stops the tests instead of letting them look for the picture in the wrong article.
    ASSERT_EQ(r.slot, kSlot);
    zvdat::PcxImage image;
    image.width = 160;
    // The record gives the height in text lines of 16 pixels; the image is made 4 pixels shorter
    // so that it ends within its last line. A record of 7 lines gives 7 * 16 - 4 = 108.
    image.height = r.height * 16 - 4;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), 7);
    // Line, height and left edge come from the content table, but the width is known only from the
    // image.
    picture = {r.first, r.height, r.x, image.width};
    std::vector<std::string> source;
    for (int i = 0; i < 6; ++i)
      source.insert(source.end(), {"Bekezdés " + std::to_string(i) +
                                       ": szöveg <b>jelöléssel</b> & \"idézettel\", amely a kép mellett folyik, "
                                       "és több sorba is átér, mert elég hosszú.",
                                   ""});
    // The stored lines are already broken around the picture, as an issue's articles are, so
    // reading the document has to undo this flow with a box of the same size.
    lines = zvdat::FlowArticle(Z(source), {picture});
    // The listing's bytes member only carries the data to the file here. The entries are not
    // filled in until ReadArchive replaces the whole object below.
    archive.bytes =
        zvdat::BuildArchive({{table.slots[1].target.str(), zvdat::StoredArticle(Z(std::vector<std::string>{"Helló!"}))},
                             {table.slots[kSlot].target.str(), zvdat::StoredArticle(lines)},
                             {std::to_string(kPicture) + ".PCX", zvdat::WritePcx(image)}});
    zvdat::WriteFileAtomic(dir / "ZV17.DAT", archive.bytes);
    archive = zvdat::ReadArchive(dir / "ZV17.DAT");
  }
  static constexpr int kSlot = 27, kPicture = 20;
  zv::ContentTable table;
  zvtest::TempDir dir;
  zvdat::PictureBox picture;
  std::vector<std::string> lines;
  zvdat::ArchiveListing archive;
};

// Chapters are a flat list, and the table of contents is a tree pointing into it by index. Menu
// entries whose article is absent from the archive get no place in the tree.
TEST_F(SmallIssue, HoldsWhatTheArchiveHasWhereTheMenusPutIt) {
  zvdat::IssueDocument doc = zvdat::ReadIssueDocument(archive, "ZV17.DAT");
  ASSERT_EQ(doc.chapters.size(), 2u);
  // Menu 1: slot 1's article, then the submenu that leads to slot 27; nothing else holds an article.
  ASSERT_EQ(doc.toc.size(), 2u);
  EXPECT_EQ(doc.toc[0].chapter, 0);
  EXPECT_EQ(doc.toc[0].caption, zv::GlyphsToUtf8(table.slots[1].caption.view()));
  // A submenu's entry is known by its menu number and holds its articles as children. The article
  // of slot 27 therefore appears one level down and not beside slot 1's.
  EXPECT_EQ(doc.toc[1].menu, table.slots[kSlot].menu);
  ASSERT_EQ(doc.toc[1].children.size(), 1u);
  EXPECT_EQ(doc.toc[1].children[0].chapter, 1);

  const zvdat::DocChapter& c = doc.chapters[1];
  EXPECT_EQ(c.author, zv::GlyphsToUtf8(table.slots[kSlot].author.view()));
  EXPECT_EQ(c.title, zv::GlyphsToUtf8(table.slots[kSlot].title.view()));
  ASSERT_EQ(c.pictures.size(), 1u);
  EXPECT_EQ(c.pictures[0].line, picture.first);
  // The pictures of a chapter are indexed from 0 but numbered from 1 in their alternative text.
  EXPECT_EQ(c.pictures[0].alt, c.title + " – 1. kép");
  // A span names its picture by index into the chapter's pictures, so 0 is the first picture here
  // and not a mark for "none". It has to occur exactly once, in a block whose range of lines
  // includes the picture's first line.
  int found = 0;
  for (const zvdat::DocBlock& b : c.blocks)
    for (const zvdat::DocSpan& s : b.spans)
      if (s.picture == 0) {
        ++found;
        EXPECT_LE(b.firstLine, picture.first);
        EXPECT_GE(b.lastLine, picture.first);
      }
  EXPECT_EQ(found, 1);
  // Missing members are named, and the book goes on without them.
  std::string warnings;
  // Joined into one string because only the presence of the two messages matters, not their order
  // or what else is reported.
  for (const auto& w : doc.warnings) warnings += w + "\n";
  EXPECT_NE(warnings.find("SCROLL2.PCX"), std::string::npos);
  EXPECT_NE(warnings.find("no title picture"), std::string::npos);
}

TEST_F(SmallIssue, TheBookEscapesTheTextAndHoldsEveryFileItLists) {
  zvdat::IssueDocument doc = zvdat::ReadIssueDocument(archive, "ZV17.DAT");
  // The identifier and the time are passed in, so the test depends on neither a clock nor a random
  // value. Reading the result back with ReadZip checks the container as well.
  auto entries = zvdat::ReadZip(zvdat::BuildEpub(doc, {"urn:uuid:x", "2000-01-01T00:00:00Z"}));
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].name, "mimetype");
  std::map<std::string, std::string> files;
  for (const auto& e : entries) files[e.name] = std::string(e.data.begin(), e.data.end());
  // The file is named after the slot number, 27, not after the chapter's index, 1. If it were
  // missing, operator[] would give an empty string and the search below would fail.
  std::string chapter = files["EPUB/text/cikk27.xhtml"];
  EXPECT_NE(chapter.find("&lt;b&gt;jelöléssel&lt;/b&gt; &amp; &quot;idézettel&quot;"), std::string::npos);
  // The article's own angle brackets are text, so a raw tag in the output would mean that some of
  // it went through unescaped.
  EXPECT_EQ(chapter.find("<b>"), std::string::npos);
  const std::string& opf = files["EPUB/package.opf"];
  // The package's links are relative to the directory it stands in, so "EPUB/" goes in front
  // before a name is looked up.
  std::regex href("href=\"([^\"]+)\"");
  int items = 0;
  for (std::sregex_iterator m(opf.begin(), opf.end(), href), end; m != end; ++m, ++items)
    EXPECT_TRUE(files.count("EPUB/" + (*m)[1].str())) << (*m)[1];
  // Together with the loop this works both ways: no link without a file, and no file without a
  // link apart from the three named. It counts entries and not the map, because operator[] above
  // can add names to the map.
  EXPECT_EQ(items + 3, static_cast<int>(entries.size())) << "mimetype, container.xml and the package itself";
  EXPECT_NE(opf.find("<dc:language>hu</dc:language>"), std::string::npos);
  EXPECT_NE(opf.find("<dc:publisher>Zentravolia</dc:publisher>"), std::string::npos);
  EXPECT_NE(opf.find("property=\"group-position\">17<"), std::string::npos);
}

// A picture whose line falls in the middle of a paragraph, as the flow sets text beside it: the
// book and the site put it between paragraphs (at the boundary nearest its line), as a figure
// when it is centred, opening the paragraph when it floats, and every sentence stays whole.
TEST(BookPictures, StandBetweenParagraphsNeverInsideASentence) {
  zv::ContentTable table;
  zv::BuildContentTable(table);
  struct Case {
    int picture;  // its record gives the article, the line and the place
    int width;
    // The expected place is not handed to the code under test; it has to be worked out from the
    // record's left edge and the image's width.
    zvdat::DocPicture::Place place;
  };
  for (const Case& c : {Case{20, 160, zvdat::DocPicture::Place::Centre}, Case{3, 160, zvdat::DocPicture::Place::Left},
                        Case{10, 160, zvdat::DocPicture::Place::Right}}) {
    const zv::PictureRecord& r = table.pictureTable[c.picture];
    SCOPED_TRACE("picture " + std::to_string(c.picture) + " on line " + std::to_string(r.first));
    zvdat::PcxImage image;
    image.width = c.width;
    image.height = r.height * 16 - 4;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), 7);
    // Paragraphs of a few sentences, enough to reach past the picture, so many that the picture's
    // first line lies inside one (its line and the lines around it hold text).
    zvdat::PictureBox box{r.first, r.height, r.x, c.width};
    std::vector<std::string> sentences, lines;
    // Tries paragraphs of 3 to 8 sentences until the picture's line and its two neighbours all
    // hold text. Both lists start anew each time, since the checks below use those of the attempt
    // that was kept.
    for (int per = 3; per <= 8; ++per) {
      std::vector<std::string> source;
      sentences.clear();
      for (int i = 0; static_cast<int>(sentences.size()) < (r.first + 40) * 2; ++i) {
        std::string paragraph;
        for (int k = 0; k < per; ++k) {
          // The paragraph and sentence numbers make each sentence unique, so finding one in the
          // markup can't be satisfied by another.
          sentences.push_back("Mondat " + std::to_string(i) + "/" + std::to_string(k) +
                              ": a kép mellett folyó szöveg, amely több sort is kitölt, mert hosszú.");
          paragraph += (k ? " " : "") + sentences.back();
        }
        source.insert(source.end(), {paragraph, ""});
      }
      lines = zvdat::FlowArticle(Z(source), {box});
      if (!lines[r.first - 2].empty() && !lines[r.first - 1].empty() && !lines[r.first].empty()) break;
    }
    ASSERT_GT(static_cast<int>(lines.size()), r.first + r.height);
    // The loop can also end without having found a fitting size, and then the picture would
    // already stand between paragraphs and the test would prove nothing.
    ASSERT_FALSE(lines[r.first - 1].empty()) << "no paragraph reaches over the picture's line";
    zvtest::TempDir dir;
    zvdat::WriteFileAtomic(dir / "ZV17.DAT",
                           zvdat::BuildArchive({{table.slots[r.slot].target.str(), zvdat::StoredArticle(lines)},
                                                {std::to_string(c.picture) + ".PCX", zvdat::WritePcx(image)}}));
    zvdat::IssueDocument doc = zvdat::ReadIssueDocument(zvdat::ReadArchive(dir / "ZV17.DAT"), "ZV17.DAT");
    ASSERT_EQ(doc.chapters.size(), 1u);
    const zvdat::DocChapter& chapter = doc.chapters[0];
    ASSERT_EQ(chapter.pictures.size(), 1u);
    EXPECT_EQ(chapter.pictures[0].place, c.place);
    std::string markup = zvdat::ArticleMarkup(chapter, "");
    const std::string img = "src=\"kep" + std::to_string(c.picture) + ".png\"";
    size_t at = markup.find(img);
    ASSERT_NE(at, std::string::npos) << markup;
    // Goes back from the src attribute to the start of its tag, so the attributes in front of it
    // don't matter.
    size_t tagStart = markup.rfind("<img", at);
    // What stands right before the picture's tag: the opening of a figure, or of a paragraph.
    std::string before = markup.substr(0, tagStart);
    std::smatch m;
    // A centred picture gets a figure of its own between two paragraphs, while a floating one is
    // the first thing inside a paragraph. In both cases the paragraph before it must already be
    // closed.
    if (c.place == zvdat::DocPicture::Place::Centre) {
      EXPECT_TRUE(std::regex_search(before, m, std::regex("</p>\n<figure class=\"centre\"[^>]*>$")))
          << before.substr(before.size() - 200);
    } else {
      EXPECT_TRUE(std::regex_search(before, m, std::regex("</p>\n<p data-line=\"[0-9]+\">$")))
          << before.substr(before.size() - 200);
    }
    // Every sentence whole, within one paragraph.
    std::string text = std::regex_replace(markup, std::regex("<img[^>]*>"), "");
    for (const std::string& sentence : sentences) EXPECT_NE(text.find(sentence), std::string::npos) << sentence;
    // The nearest boundary: the paragraph after the picture starts no more lines after its line
    // than the paragraph it left started before it.
    const std::regex paragraph("<p data-line=\"([0-9]+)\">");
    std::smatch next;
    std::string after = markup.substr(tagStart);
    ASSERT_TRUE(std::regex_search(after, next, paragraph)) << after;
    std::string previous;
    // The last match is kept, which is the paragraph opened most recently before the tag.
    for (std::sregex_iterator i(before.begin(), before.end(), paragraph), e; i != e; ++i) previous = (*i)[1];
    int opened = std::stoi(c.place == zvdat::DocPicture::Place::Centre ? next[1].str() : previous);
    EXPECT_LE(std::abs(opened - r.first), 4) << "the paragraph after the picture starts on line " << opened;
  }
}

// Runs zvdat with `args`; the exit status and what it wrote to standard error.
std::pair<int, std::string> Zvdat(const std::string& args) {
  // The order of the redirections matters: standard error goes to the pipe first, then standard
  // output alone is dropped. The other way round both would be lost. The arguments reach the shell
  // unquoted, so paths must not contain blanks.
  std::string command = std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat " + args + " 2>&1 >/dev/null";
  std::FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose returns a wait status, not the exit code. A program ended by a signal has no exit code
  // and is reported as -1.
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(BookCommands, RefuseAnArchiveThatIsNoIssueAndLeaveNothingBehind) {
  zvtest::TempDir dir;
  // A well-formed archive without a single article, so the refusal has to come from its content
  // and not from its format. The other two inputs are a file that is no such archive and a file
  // that doesn't exist.
  zvdat::WriteFileAtomic(dir / "PICS.DAT", zvdat::BuildArchive({{"1.PCX", {1, 2, 3}}}));
  zvtest::WriteBytes(dir / "JUNK.DAT", {'P', 'K', 3, 4});
  for (std::string archive : {"PICS.DAT", "JUNK.DAT", "MISSING.DAT"}) {
    SCOPED_TRACE(archive);
    std::string in = (dir / archive).string();
    auto [epubStatus, epubError] = Zvdat("epub " + in + " " + (dir / "out.epub").string());
    EXPECT_EQ(epubStatus, 1);
    auto [htmlStatus, htmlError] = Zvdat("html " + in + " " + (dir / "site").string() + " --no-music");
    EXPECT_EQ(htmlStatus, 1);
    // Both commands must name the file they refused, whatever the reason.
    for (const std::string& e : {epubError, htmlError}) EXPECT_NE(e.find(in), std::string::npos) << e;
    // Only this input can be read as an archive at all, so only here is the message about its not
    // being an issue expected.
    if (archive == "PICS.DAT") {
      EXPECT_NE(epubError.find("not an issue"), std::string::npos) << epubError;
    }
    std::vector<std::string> left;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) left.push_back(f.path().filename().string());
    // PICS.DAT and JUNK.DAT are there from the start and MISSING.DAT never is. An unfinished
    // out.epub, a site directory or a temporary file would make it three.
    EXPECT_EQ(left.size(), 2u) << "only the two archives";
  }
}

TEST(BookCommands, HtmlLeavesADirectoryOfSomethingElseAlone) {
  zvtest::TempDir dir;
  std::filesystem::create_directory(dir / "site");
  // A single foreign file is enough to make the directory one that the command must not write
  // into.
  zvtest::WriteBytes(dir / "site" / "notes.txt", {'x'});
  auto [status, error] = Zvdat("html /nonexistent/ZV17.DAT " + (dir / "site").string());
  EXPECT_EQ(status, 1);
  EXPECT_NE(error.find("did not write"), std::string::npos) << error;
  // The message alone is not enough; the file that was there before must still exist after the
  // refusal.
  EXPECT_TRUE(std::filesystem::exists(dir / "site" / "notes.txt"));
  // Asking for help needs neither an archive nor a directory and counts as success.
  auto [helpStatus, help] = Zvdat("html --help");
  EXPECT_EQ(helpStatus, 0);
}

}  // namespace
