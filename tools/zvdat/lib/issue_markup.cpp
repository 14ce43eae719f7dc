/*
 * Builds markup strings from an IssueDocument: an article, the song list or the credits, with
 * pictures written through the shared ImageTag. Text and file names from the document pass through
 * EscapeMarkup on their way out, while class names and the fixed labels go in as they are. Link
 * targets come from the caller's callbacks. Nothing is kept between calls, and the picture indices
 * in a chapter's blocks refer to that chapter's own picture list.
 */
#include "zvdat/lib/issue_markup.h"

#include <map>

#include "zvdat/lib/markup.h"

namespace zvdat {
namespace {

const char* PlaceClass(DocPicture::Place p) {
  switch (p) {
    case DocPicture::Place::Left: return "float-left";
    case DocPicture::Place::Right: return "float-right";
    case DocPicture::Place::Centre: break;
  }
  return "centre";
}

}  // namespace

// Adding 2 before dividing by 5 rounds 1.2 times the height to the nearest integer: 200 gives 1202
// / 5 = 240 and 400 gives 480, while 401 stays 401.
int DisplayHeight(const DocPicture& p) { return p.height > 400 ? p.height : (p.height * 6 + 2) / 5; }

std::string ImageTag(const DocPicture& p, const std::string& src, const std::string& cls) {
  std::string tag = "<img";
  if (!cls.empty()) tag += " class=\"" + cls + "\"";
  // 0 is the field's default, so a picture that was given no line gets no attribute.
  if (p.line > 0) tag += " data-line=\"" + std::to_string(p.line) + "\"";
  // The width stays in stored pixels and the height alone is stretched: a 320x200 picture is
  // tagged 320 by 240, which is 4:3.
  tag += " src=\"" + EscapeMarkup(src) + "\" alt=\"" + EscapeMarkup(p.alt) + "\" width=\"" + std::to_string(p.width) +
         "\" height=\"" + std::to_string(DisplayHeight(p)) + "\"/>";
  return tag;
}

std::string ArticleMarkup(const DocChapter& c, const std::string& imageDir) {
  std::string out;
  out += "<header class=\"viewer-header\">\n<p class=\"author\">" + EscapeMarkup(c.author) + "</p>\n<h1>" +
         EscapeMarkup(c.title) + "</h1>\n</header>\n";
  for (const DocBlock& b : c.blocks) {
    std::string line = " data-line=\"" + std::to_string(b.firstLine) + "\"";
    switch (b.kind) {
      case DocBlock::Kind::Figure: {
        // The block must have a first span whose index lies inside c.pictures, since neither
        // front() nor [] checks it.
        const DocPicture& p = c.pictures[b.spans.front().picture];
        out += "<figure class=\"centre\"" + line + ">" + ImageTag(p, imageDir + p.file, "") + "</figure>\n";
        break;
      }
      case DocBlock::Kind::Heading: out += "<h2" + line + ">" + EscapeMarkup(b.spans.front().text) + "</h2>\n"; break;
      case DocBlock::Kind::Paragraph:
      case DocBlock::Kind::Preformatted: {
        bool pre = b.kind == DocBlock::Kind::Preformatted;
        out += pre ? "<pre" + line + ">" : "<p" + line + ">";
        // Spans are joined with nothing between them, so spaces and line breaks must already be in
        // their text. A picture span goes inside the paragraph, ahead of the text that flows round
        // its float.
        for (const DocSpan& s : b.spans) {
          if (s.picture >= 0) {
            const DocPicture& p = c.pictures[s.picture];
            out += ImageTag(p, imageDir + p.file, PlaceClass(p.place));
          } else {
            out += EscapeMarkup(s.text);
          }
        }
        out += pre ? "</pre>\n" : "</p>\n";
        break;
      }
    }
  }
  return out;
}

std::string SongListMarkup(const IssueDocument& doc, const std::function<std::string(const DocSong&)>& songLink) {
  std::string out = "<ol class=\"songs\">\n";
  for (const DocSong& s : doc.songs) {
    // Asked once per song and used twice, for the link round the title and for the player; an
    // empty answer leaves out both.
    std::string link = songLink(s);
    std::string title = "<cite>" + EscapeMarkup(s.title) + "</cite>";
    if (!link.empty()) title = "<a href=\"" + EscapeMarkup(link) + "\">" + title + "</a>";
    std::string composer = s.composer.empty() ? "ismeretlen szerző" : EscapeMarkup(s.composer);
    std::string player =
        link.empty() ? "" : "\n<audio controls preload=\"none\" src=\"" + EscapeMarkup(link) + "\"></audio>";
    out += "<li>" + title + " <span class=\"composer\">(" + composer + ")</span>" + player + "</li>\n";
  }
  return out + "</ol>\n";
}

std::string CreditsMarkup(const IssueDocument& doc, const std::string& imageDir,
                          const std::function<std::string(int chapter)>& chapterLink) {
  std::string out;
  for (const DocPicture& p : doc.creditPictures)
    out += "<figure class=\"centre\">" + ImageTag(p, imageDir + p.file, "") + "</figure>\n";
  // Authors in the order they first appear in the issue.
  std::vector<std::string> authors;
  // The map sorts by name, so it serves for grouping alone; the vector beside it keeps the order
  // of first appearance.
  std::map<std::string, std::vector<int>> works;
  for (size_t i = 0; i < doc.chapters.size(); ++i) {
    const std::string& a = doc.chapters[i].author;
    // This test must come before works[a], which creates the entry: after that the name would
    // count as known and never reach the list.
    if (!works.count(a)) authors.push_back(a);
    works[a].push_back(static_cast<int>(i));
  }
  out += "<h2>Írták</h2>\n<dl class=\"credits\">\n";
  for (const std::string& a : authors) {
    out += "<dt>" + EscapeMarkup(a.empty() ? "(névtelen)" : a) + "</dt>\n";
    for (int i : works[a])
      out +=
          "<dd><a href=\"" + EscapeMarkup(chapterLink(i)) + "\">" + EscapeMarkup(doc.chapters[i].title) + "</a></dd>\n";
  }
  out += "</dl>\n<h2>Zene</h2>\n<dl class=\"credits\">\n";
  std::vector<std::string> composers;
  std::map<std::string, std::vector<const DocSong*>> songs;
  for (const DocSong& s : doc.songs) {
    // The placeholder is chosen before grouping, so it is itself the key under which songs without
    // a composer gather.
    std::string c = s.composer.empty() ? "ismeretlen szerző" : s.composer;
    if (!songs.count(c)) composers.push_back(c);
    songs[c].push_back(&s);
  }
  for (const std::string& c : composers) {
    out += "<dt>" + EscapeMarkup(c) + "</dt>\n";
    for (const DocSong* s : songs[c]) out += "<dd><cite>" + EscapeMarkup(s->title) + "</cite></dd>\n";
  }
  out += "</dl>\n<h2>A szerkesztőség</h2>\n<address>\n";
  for (size_t i = 0; i < doc.contactLines.size(); ++i)
    out += EscapeMarkup(doc.contactLines[i]) + (i + 1 < doc.contactLines.size() ? "<br/>\n" : "\n");
  return out + "</address>\n";
}

}  // namespace zvdat
