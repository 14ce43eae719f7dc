// Article sources: UTF-8 text turned into ZOZ-2 lines, and paragraphs flowed into stored lines
// of at most 80 characters around the pictures that sit in the article.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace zvdat {

// A character that ZOZ-2 cannot hold, with where it stands (1-based line and column).
struct SourceError : std::runtime_error {
  SourceError(const std::string& file, int line, int column, const std::string& what)
      : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what) {}
};

// Each line of `utf8` as ZOZ-2 (CR LF or LF ends a line). Throws SourceError.
std::vector<std::string> ZozLines(const std::string& utf8, const std::string& fileName);

// Where a picture covers the text: article lines first .. first + lines - 1, pixels x .. x + width - 1.
struct PictureBox {
  int first = 1;
  int lines = 0;
  int x = 0;
  int width = 0;
  int number = 0;  // the picture's number, for messages
};

// A run of text columns [begin, end).
struct TextRange {
  int begin = 0, end = 80;
  int width() const { return end - begin; }
};

// The columns wholly clear of a picture on its left and on its right; a side of at least
// kMinBandColumns of them is a band the flow sets text in (less the column of margin that
// keeps the text off the picture).
inline constexpr int kMinBandColumns = 20;
TextRange ClearLeftOf(const PictureBox& p);
TextRange ClearRightOf(const PictureBox& p);

// The bands that article line `line` (1-based) leaves for text, left to right: the whole line,
// one side of a picture, or both sides of a centred one; none when no side is wide enough.
std::vector<TextRange> FreeBands(int line, const std::vector<PictureBox>& pictures);

// A place the flow sets text in: one band of one line.
struct FlowSlot {
  int line = 1;
  TextRange range;         // empty when the line has no band
  bool columnTop = false;  // the first line of a column after the first: no paragraph gap here
};

// The slots from article line `line` on that the flow fills next, in reading order: the line's
// one band, or, for a run of lines with several bands, the first band of each line of the run,
// then the second, and so on. Advances `line` past them.
std::vector<FlowSlot> NextSlots(int& line, const std::vector<PictureBox>& pictures);

// Flows paragraphs (separated by blank lines; a line starting with two spaces is kept as it is)
// into left-aligned lines of at most 80 characters that leave each picture's columns free, with
// one free column of margin. Beside a centred picture the text is set in two columns: down the
// left band for the picture's lines, then down the right band. A line where no side has a band
// stays empty.
std::vector<std::string> FlowArticle(const std::vector<std::string>& sourceLines,
                                     const std::vector<PictureBox>& pictures);

}  // namespace zvdat
