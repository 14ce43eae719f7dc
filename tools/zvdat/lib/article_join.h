// The stored lines of an article joined back into the paragraphs they were flowed from: lines
// broken at the screen's width or beside a picture become one paragraph again, and lines laid
// out by hand (tables, code, indented blocks, drawings) stay as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zvdat/lib/article_source.h"

namespace zvdat {

struct JoinedBlock {
  enum class Kind { Paragraph, Preformatted };
  Kind kind = Kind::Paragraph;
  int firstLine = 0, lastLine = 0;  // the first and last article lines it touches, 1-based
  // ZOZ-2. A paragraph's lines are joined by one space (none after a word the flow cut); a
  // preformatted block keeps each line with its indentation, lines separated by '\n'.
  std::string text;
  // Where each article line (each band of it, beside a centred picture) of the block begins in
  // `text`, in reading order.
  std::vector<std::pair<int, size_t>> lineStarts;
};

// ZOZ-2 letters by case: the Latin ones, with their accented forms.
bool IsSmallLetter(uint8_t zoz);
bool IsCapitalLetter(uint8_t zoz);

// The block's text as UTF-8; a preformatted block's lines separated by '\n' (a byte 10 inside a
// line is the glyph it shows, like every other byte).
std::string BlockUtf8(const JoinedBlock& b);

// The lines are read as the flow wrote them: beside a centred picture, down the left column,
// then down the right. Empty lines separate paragraphs, except where the flow waited for room: a
// run of empty lines all too narrow for the word that follows (beside or below a picture), or
// the top of a new column, keeps a sentence left open that goes on in small letters as one
// paragraph. A line is preformatted when it is indented by two or more columns past where the
// flow starts text in its band, or holds box-drawing characters, or a gap of three or more spaces
// between words.
std::vector<JoinedBlock> JoinParagraphs(const std::vector<std::string>& lines, const std::vector<PictureBox>& pictures);

}  // namespace zvdat
