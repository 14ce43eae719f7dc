// An issue as a document that anyone can read: the menus as a nested table of contents, each
// article as paragraphs with its pictures between them, near where the reader shows them, the
// jukebox's songs and the credits. Read from an archive through the compiled content table; the book and the web
// site are both written from it.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zvdat/lib/archive_file.h"

namespace zvdat {

// The archive is not an issue of the magazine: it holds none of the content table's articles.
struct NotAnIssue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DocPicture {
  enum class Place { Left, Right, Centre };
  std::string member;  // "20.PCX"
  std::string file;    // its PNG's file name in a book or site, made from numbers ("kep20.png")
  Bytes png;
  int width = 0, height = 0;
  std::string alt;  // UTF-8
  Place place = Place::Centre;
  int line = 0;  // in-article pictures: the article line of the top pixel row
};

struct DocSpan {
  std::string text;  // UTF-8
  int picture = -1;  // not -1: the chapter's picture that opens the paragraph, floated, instead of text
};

struct DocBlock {
  // A heading is a paragraph of one line in capitals, as the articles set their subheadings.
  enum class Kind { Paragraph, Heading, Preformatted, Figure };
  Kind kind = Kind::Paragraph;
  int firstLine = 0, lastLine = 0;
  std::vector<DocSpan> spans;  // a figure: one span with its picture
};

struct DocChapter {
  int slot = 0;
  std::string member, caption, author, title;  // UTF-8
  std::vector<DocPicture> pictures;            // in-article pictures, by number
  std::vector<DocBlock> blocks;
  int menu = 0;  // the menu that lists it
};

struct TocNode {
  std::string caption;  // UTF-8, as the menu shows it
  int chapter = -1;     // an article row: index into IssueDocument::chapters
  int menu = 0;         // a submenu row: the menu it opens
  std::vector<TocNode> children;
};

struct DocSong {
  int number = 0;
  std::string member, title, composer;  // composer empty when the issue names none
  Bytes module;                         // empty when the archive lacks it
};

struct IssueDocument {
  std::string title = "Zentravolia 17";
  int issueNumber = 17;
  DocPicture cover;  // png empty when there is no title picture
  std::vector<DocPicture> creditPictures;
  std::vector<TocNode> toc;          // the rows of menu 1
  std::vector<DocChapter> chapters;  // in table-of-contents order
  std::vector<DocSong> songs;
  std::vector<std::string> contactLines;  // the editors, as the closing screen names them
  std::vector<std::string> warnings;      // members missing or unreadable, left out
};

// Reads the issue from `archive`. `progress` gets a short note before each long step. Throws
// NotAnIssue when the archive holds none of the articles.
IssueDocument ReadIssueDocument(const ArchiveListing& archive, const std::string& archiveName,
                                const std::function<void(const std::string&)>& progress = {});

}  // namespace zvdat
