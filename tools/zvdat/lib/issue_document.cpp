#include "zvdat/lib/issue_document.h"

#include <algorithm>
#include <map>
#include <set>

#include "content/closing_words.h"
#include "content/content_table.h"
#include "content/song_titles.h"
#include "formats/pcx.h"
#include "music/amd_module.h"
#include "pc/zoz2.h"
#include "zvdat/lib/article_join.h"

namespace zvdat {
namespace {

using zv::EntryKind;

// Applied as late as possible: offsets into an article's text count glyph bytes, and UTF-8 can
// take more than one byte for a glyph.
std::string Utf8(std::string_view zoz) { return zv::GlyphsToUtf8(zoz); }

bool IsArticle(EntryKind kind) { return kind == EntryKind::Article || kind == EntryKind::ArticleNoExport; }

// A line of one paragraph in capitals: at least three capital letters and no small one.
bool IsSubheading(const JoinedBlock& b) {
  // Digits and signs neither count nor disqualify: "HARDWARE 2" is a heading, while "OK 17", with
  // two capitals, stays a paragraph.
  if (b.kind != JoinedBlock::Kind::Paragraph || b.lineStarts.size() != 1 || b.text.size() > 60) return false;
  int capitals = 0;
  for (char ch : b.text) {
    if (IsSmallLetter(static_cast<uint8_t>(ch))) return false;
    capitals += IsCapitalLetter(static_cast<uint8_t>(ch));
  }
  return capitals >= 3;
}

class Reader {
 public:
  // The arguments are kept as references, so a Reader must not outlive them; ReadIssueDocument
  // uses it as a temporary.
  Reader(const ArchiveListing& archive, const std::string& archiveName,
         const std::function<void(const std::string&)>& progress, IssueDocument& doc)
      : archive_(archive), name_(archiveName), progress_(progress), doc_(doc) {
    zv::BuildContentTable(table_);
  }

  void Read() {
    bool anyArticle = false;
    for (int s = 1; s <= zv::kSlots; ++s)
      if (IsArticle(table_.slots[s].kind) && archive_.Find(table_.slots[s].target.view())) anyArticle = true;
    if (!anyArticle)
      throw NotAnIssue(name_ +
                       ": not an issue of Zentravolia 17: it holds none of the articles of the table of contents");
    std::vector<int> path{1};
    doc_.toc = MenuRows(1, path);
    ReadTitleAndCredits();
    ReadSongs();
    const zv::EditorsContact& c = zv::kEditorsContact;
    doc_.contactLines = {Utf8(c.heading), Utf8(c.address), Utf8(c.emailLabel) + Utf8(c.email) + Utf8(c.emailRemark)};
  }

 private:
  // The rows of menu m that lead somewhere: articles, and submenus that are not on the way
  // back (a "Vissza" row leads to a menu already on the path) and hold something.
  std::vector<TocNode> MenuRows(int m, std::vector<int>& path) {
    std::vector<TocNode> rows;
    for (int s = 1; s <= zv::kSlots; ++s) {
      const zv::ContentEntry& e = table_.slots[s];
      if (e.menu != m || e.kind == EntryKind::Empty) continue;
      if (IsArticle(e.kind)) {
        int chapter = ReadChapter(s);
        if (chapter >= 0) rows.push_back({Utf8(e.caption.view()), chapter, 0, {}});
      } else if (e.kind == EntryKind::Submenu || e.kind == EntryKind::MenuTen) {
        int target = e.kind == EntryKind::MenuTen ? 10 : zv::MenuNumber(e.target.view());
        if (target < 1 || target > zv::kMenus || std::find(path.begin(), path.end(), target) != path.end()) continue;
        path.push_back(target);
        TocNode node{Utf8(e.caption.view()), -1, target, MenuRows(target, path)};
        path.pop_back();
        if (!node.children.empty()) rows.push_back(std::move(node));
      }
    }
    return rows;
  }

  // Returns null after noting the loss, so callers only have to skip; `what` is the noun for the
  // warning.
  const ArchiveListing::Entry* Member(const std::string& name, const char* what) {
    const ArchiveListing::Entry* e = archive_.Find(name);
    if (!e) doc_.warnings.push_back(name_ + " holds no " + what + " " + name + "; left out");
    return e;
  }

  // The picture member as PNG; false (with a warning) when it is missing or damaged.
  bool ReadPicture(DocPicture& p, const char* what) {
    // The caller sets p.member beforehand. On false, p may be partly filled and is to be
    // discarded.
    const ArchiveListing::Entry* e = Member(p.member, what);
    if (!e) return false;
    try {
      PcxImage image = ReadPcx(archive_.MemberBytes(*e));
      p.width = image.width;
      p.height = image.height;
      p.png = EncodePng(image);
    } catch (const std::runtime_error& err) {
      doc_.warnings.push_back(p.member + ": " + err.what() + "; left out");
      return false;
    }
    return true;
  }

  int ReadChapter(int slot) {
    const zv::ContentEntry& e = table_.slots[slot];
    const ArchiveListing::Entry* member = Member(e.target.str(), "article");
    if (!member) return -1;
    if (progress_) progress_("article " + e.target.str());
    DocChapter c;
    c.slot = slot;
    c.member = e.target.str();
    c.caption = Utf8(e.caption.view());
    c.author = Utf8(e.author.view());
    c.title = Utf8(e.title.view());
    c.menu = e.menu;

    std::vector<PictureBox> boxes;
    for (int n = 1; n <= zv::kPictures; ++n) {
      const zv::PictureRecord& r = table_.pictureTable[n];
      if (r.slot != slot) continue;
      DocPicture p;
      p.member = std::to_string(n) + ".PCX";
      p.file = "kep" + std::to_string(n) + ".png";
      p.line = r.first;
      if (!ReadPicture(p, "picture")) continue;
      // Thirds of the 640-pixel page: a picture's middle in the left third floats left, in the
      // right third right, and otherwise it stands alone between paragraphs.
      int middle = r.x + p.width / 2;
      p.place = middle < 640 / 3       ? DocPicture::Place::Left
                : middle > 2 * 640 / 3 ? DocPicture::Place::Right
                                       : DocPicture::Place::Centre;
      boxes.push_back({r.first, r.height, r.x, p.width});
      c.pictures.push_back(std::move(p));
    }
    std::stable_sort(c.pictures.begin(), c.pictures.end(),
                     [](const DocPicture& a, const DocPicture& b) { return a.line < b.line; });
    for (size_t i = 0; i < c.pictures.size(); ++i)
      c.pictures[i].alt = c.title + " – " + std::to_string(i + 1) + ". kép";

    std::vector<JoinedBlock> joined = JoinParagraphs(ArticleLines(archive_.MemberBytes(*member)), boxes);
    Place(c, joined);
    doc_.chapters.push_back(std::move(c));
    return static_cast<int>(doc_.chapters.size()) - 1;
  }

  // Pictures stand between paragraphs, never inside a sentence: each goes to the paragraph
  // boundary nearest its first line (before the block that holds the line, or after it when the
  // line lies in the block's second half; before the next block when the line is empty). A
  // floated picture opens the paragraph after that boundary, so the text flows beside it as in
  // the reader; a centred one, or one before a heading or a preformatted block, is a figure of
  // its own.
  static void Place(DocChapter& c, const std::vector<JoinedBlock>& joined) {
    std::map<size_t, std::vector<int>> opening;        // paragraph -> floated pictures at its start
    std::map<size_t, std::vector<int>> figuresBefore;  // block (or size) -> pictures
    for (size_t p = 0; p < c.pictures.size(); ++p) {
      const DocPicture& pic = c.pictures[p];
      size_t b = 0;
      while (b < joined.size() && joined[b].lastLine < pic.line) ++b;
      if (b < joined.size() && pic.line - joined[b].firstLine > joined[b].lastLine + 1 - pic.line) ++b;
      if (b < joined.size() && joined[b].kind == JoinedBlock::Kind::Paragraph && !IsSubheading(joined[b]) &&
          pic.place != DocPicture::Place::Centre)
        opening[b].push_back(static_cast<int>(p));
      else figuresBefore[b].push_back(static_cast<int>(p));
    }
    auto figures = [&](size_t b) {
      for (int p : figuresBefore[b])
        c.blocks.push_back({DocBlock::Kind::Figure, c.pictures[p].line, c.pictures[p].line, {{"", p}}});
    };
    for (size_t b = 0; b < joined.size(); ++b) {
      figures(b);
      const JoinedBlock& j = joined[b];
      DocBlock block;
      block.kind = j.kind == JoinedBlock::Kind::Preformatted ? DocBlock::Kind::Preformatted
                   : IsSubheading(j)                         ? DocBlock::Kind::Heading
                                                             : DocBlock::Kind::Paragraph;
      block.firstLine = j.firstLine;
      block.lastLine = j.lastLine;
      if (j.kind == JoinedBlock::Kind::Preformatted) {
        block.spans.push_back({BlockUtf8(j), -1});
        c.blocks.push_back(std::move(block));
        continue;
      }
      for (int picture : opening[b]) block.spans.push_back({"", picture});
      block.spans.push_back({Utf8(j.text), -1});
      c.blocks.push_back(std::move(block));
    }
    figures(joined.size());
  }

  void ReadTitleAndCredits() {
    if (progress_) progress_("pictures");
    for (const char* name : {"ZV17_1.PCX", "ZV17LG12.PCX", "U6.PCX"}) {
      // The names are alternatives, so an absent one is passed over without a warning. A damaged
      // one does warn, and the next is tried.
      if (!archive_.Find(name)) continue;
      DocPicture p;
      p.member = name;
      p.file = "cimlap.png";
      p.alt = "Zentravolia 17";
      if (ReadPicture(p, "title picture")) {
        doc_.cover = std::move(p);
        break;
      }
    }
    if (doc_.cover.png.empty()) doc_.warnings.push_back(name_ + " holds no title picture; the book has no cover");
    // Counts the names tried, not the pictures found: SCROLL3.PCX becomes stab2.png even when
    // SCROLL2.PCX is missing.
    int page = 0;
    for (const char* name : {"SCROLL2.PCX", "SCROLL3.PCX"}) {
      DocPicture p;
      p.member = name;
      p.file = "stab" + std::to_string(++page) + ".png";
      p.alt = "A készítők névsora, " + std::to_string(page) + ". tekercs";
      if (ReadPicture(p, "credits picture")) doc_.creditPictures.push_back(std::move(p));
    }
  }

  void ReadSongs() {
    // Songs are numbered from 1 but the tables from 0. A song missing from the archive is still
    // listed, with an empty module, so the jukebox keeps its numbering.
    for (int n = 1; n <= 10; ++n) {
      DocSong s;
      s.number = n;
      s.member = std::string(zv::kSongMembers[n - 1]);
      s.title = Utf8(zv::kJukeboxSongs[n - 1].title);
      s.composer = Utf8(zv::kJukeboxSongs[n - 1].composer);
      if (const ArchiveListing::Entry* e = Member(s.member, "song")) s.module = archive_.MemberBytes(*e);
      doc_.songs.push_back(std::move(s));
    }
  }

  const ArchiveListing& archive_;
  const std::string& name_;
  const std::function<void(const std::string&)>& progress_;
  IssueDocument& doc_;
  zv::ContentTable table_;
};

}  // namespace

// The default progress is an empty function, which would throw if called; Reader therefore tests
// it before each use.
IssueDocument ReadIssueDocument(const ArchiveListing& archive, const std::string& archiveName,
                                const std::function<void(const std::string&)>& progress) {
  IssueDocument doc;
  Reader(archive, archiveName, progress, doc).Read();
  return doc;
}

}  // namespace zvdat
