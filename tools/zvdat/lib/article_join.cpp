#include "zvdat/lib/article_join.h"

#include <algorithm>

#include "pc/zoz2.h"

namespace zvdat {
namespace {

bool Blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// ZOZ-2 B0h-DFh: shades, box lines and blocks, which only drawings and tables use.
bool DrawsBoxes(const std::string& line) {
  for (char c : line) {
    auto b = static_cast<uint8_t>(c);
    if (b >= 0xB0 && b <= 0xDF) return true;
  }
  return false;
}

bool HasWideGap(const std::string& text) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1).find("   ") != std::string::npos;
}

// Whether `next` continues the sentence that `text` left open: the text does not end a sentence
// and the line starts with a small letter.
bool GoesOn(const std::string& text, const std::string& next) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || std::string_view(".!?:").find(text[last]) != std::string_view::npos) return false;
  return IsSmallLetter(static_cast<uint8_t>(next[next.find_first_not_of(' ')]));
}

std::string Trimmed(const std::string& line) {
  size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

}  // namespace

bool IsSmallLetter(uint8_t zoz) {
  char32_t c = zv::kZoz2ToUnicode[zoz];
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == 0x151 || c == 0x171;
}

bool IsCapitalLetter(uint8_t zoz) {
  char32_t c = zv::kZoz2ToUnicode[zoz];
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x150 || c == 0x170;
}

std::string BlockUtf8(const JoinedBlock& b) {
  if (b.kind == JoinedBlock::Kind::Paragraph) return zv::GlyphsToUtf8(b.text);
  std::string out;
  for (size_t k = 0; k < b.lineStarts.size(); ++k) {
    size_t from = b.lineStarts[k].second;
    size_t to = k + 1 < b.lineStarts.size() ? b.lineStarts[k + 1].second - 1 : b.text.size();
    if (k > 0) out += '\n';
    out += zv::GlyphsToUtf8(std::string_view(b.text).substr(from, to - from));
  }
  return out;
}

std::vector<JoinedBlock> JoinParagraphs(const std::vector<std::string>& lines,
                                        const std::vector<PictureBox>& pictures) {
  std::vector<JoinedBlock> blocks;
  bool open = false;
  bool waited = false;  // empty slots since the open paragraph's last line
  int widestGap = 0;    // the widest of those empty slots
  bool lastWasCutWord = false;
  const auto count = static_cast<int>(lines.size());
  for (int next = 1; next <= count;) {
    std::vector<FlowSlot> slots = NextSlots(next, pictures);
    for (const FlowSlot& slot : slots) {
      if (slot.line > count) continue;
      const std::string& whole = lines[static_cast<size_t>(slot.line) - 1];
      // Where a line holds several bands, each is a slot of its own, read down its column.
      std::string line = whole;
      if (slots.size() > 1) {
        size_t from = std::min(whole.size(), static_cast<size_t>(slot.range.begin));
        size_t to = std::min(whole.size(), static_cast<size_t>(slot.range.end));
        line = std::string(from, ' ') + whole.substr(from, to - from);
      }
      const TextRange free = slot.range;
      if (Blank(line)) {
        widestGap = std::max(widestGap, free.width());
        waited = open;
        continue;
      }
      // Empty slots too narrow for the next word may be the flow waiting for room in mid-sentence;
      // one that the word would have fitted is a paragraph's gap. A new column needs no gap.
      const std::string words = Trimmed(line);
      if (waited && widestGap >= static_cast<int>(words.substr(0, words.find(' ')).size())) open = false;
      if ((waited || slot.columnTop) && open && !GoesOn(blocks.back().text, line)) open = false;
      waited = false;
      widestGap = 0;
      auto indent = static_cast<int>(line.find_first_not_of(' '));
      int flowStart = free.width() > 0 ? free.begin : 0;
      bool pre = indent >= flowStart + 2 || DrawsBoxes(line) || HasWideGap(line);
      auto kind = pre ? JoinedBlock::Kind::Preformatted : JoinedBlock::Kind::Paragraph;
      if (!open || blocks.back().kind != kind) {
        blocks.push_back({kind, slot.line, slot.line, {}, {}});
        open = true;
        lastWasCutWord = false;
      }
      JoinedBlock& b = blocks.back();
      b.firstLine = std::min(b.firstLine, slot.line);
      b.lastLine = std::max(b.lastLine, slot.line);
      if (pre) {
        if (!b.text.empty()) b.text += '\n';
        b.lineStarts.push_back({slot.line, b.text.size()});
        b.text += line.substr(0, line.find_last_not_of(' ') + 1);
        continue;
      }
      if (!b.text.empty() && !lastWasCutWord) b.text += ' ';
      b.lineStarts.push_back({slot.line, b.text.size()});
      b.text += words;
      // The flow cuts only a word longer than the whole line: such a line is that one word, from
      // the first free column to the last, and the word goes on without a space.
      lastWasCutWord = words.find(' ') == std::string::npos && indent == flowStart &&
                       static_cast<int>(words.size()) == (free.width() > 0 ? free.width() : 80);
    }
  }
  return blocks;
}

}  // namespace zvdat
