#include "zvdat/lib/article_source.h"

#include <algorithm>
#include <sstream>

#include "pc/zoz2.h"

namespace zvdat {

std::vector<std::string> ZozLines(const std::string& utf8, const std::string& fileName) {
  std::vector<std::string> lines;
  std::string raw;
  std::istringstream in(utf8);
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    zv::Zoz2Result z = zv::Utf8ToZoz2(raw);
    if (z.badIndex) {
      std::string ch;
      zv::AppendUtf8(ch, z.badChar);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(z.badChar));
      throw SourceError(fileName, lineNo, static_cast<int>(*z.badIndex) + 1,
                        "character '" + ch + "' (" + code + ") is not in the ZOZ-2 code page");
    }
    for (size_t i = 0; i < z.text.size(); ++i) {
      auto b = static_cast<uint8_t>(z.text[i]);
      if (b < 0x20 && b != '\t')
        throw SourceError(fileName, lineNo, static_cast<int>(i) + 1, "control character in the text");
      if (b == '\t') throw SourceError(fileName, lineNo, static_cast<int>(i) + 1, "tab in the text; use spaces");
    }
    // A kept line is stored as it stands, so one past the screen's width would lose its end.
    size_t lastInk = z.text.find_last_not_of(' ');
    if (z.text.rfind("  ", 0) == 0 && lastInk != std::string::npos && lastInk >= 80)
      throw SourceError(fileName, lineNo, 81,
                        "a line kept as it stands (two leading spaces) is " + std::to_string(lastInk + 1) +
                            " characters long; at most 80 fit on the screen");
    lines.push_back(z.text);
  }
  return lines;
}

TextRange ClearLeftOf(const PictureBox& p) { return {0, std::clamp(p.x / 8, 0, 80)}; }

TextRange ClearRightOf(const PictureBox& p) { return {std::clamp((p.x + p.width + 7) / 8, 0, 80), 80}; }

std::vector<TextRange> FreeBands(int line, const std::vector<PictureBox>& pictures) {
  std::vector<TextRange> bands{TextRange{}};
  for (const PictureBox& p : pictures) {
    if (line < p.first || line >= p.first + p.lines || p.width <= 0) continue;
    const int blockedBegin = std::max(0, ClearLeftOf(p).end - 1);
    const int blockedEnd = std::min(80, ClearRightOf(p).begin + 1);
    std::vector<TextRange> rest;
    for (const TextRange& b : bands) {
      TextRange left{b.begin, std::min(b.end, blockedBegin)}, right{std::max(b.begin, blockedEnd), b.end};
      if (left.width() >= kMinBandColumns - 1) rest.push_back(left);
      if (right.width() >= kMinBandColumns - 1) rest.push_back(right);
    }
    bands = std::move(rest);
  }
  return bands;
}

std::vector<FlowSlot> NextSlots(int& line, const std::vector<PictureBox>& pictures) {
  std::vector<TextRange> bands = FreeBands(line, pictures);
  if (bands.size() <= 1) return {{line++, bands.empty() ? TextRange{0, 0} : bands[0], false}};
  std::vector<std::vector<TextRange>> run;
  for (int l = line; FreeBands(l, pictures).size() == bands.size(); ++l) run.push_back(FreeBands(l, pictures));
  std::vector<FlowSlot> slots;
  for (size_t b = 0; b < bands.size(); ++b)
    for (size_t i = 0; i < run.size(); ++i) slots.push_back({line + static_cast<int>(i), run[i][b], b > 0 && i == 0});
  line += static_cast<int>(run.size());
  return slots;
}

namespace {

// The text is written into slots, one band of one line each, taken in reading order: a line's
// one band, or, where lines have two bands or more, the first band of each line of the run,
// then the second, and so on.
class Flow {
 public:
  explicit Flow(const std::vector<PictureBox>& pictures) : pictures_(pictures) {}

  // A paragraph's gap; at the top of a column after the first it is not needed.
  void Gap() {
    if (!Peek().columnTop) Take1();
  }

  // Puts one paragraph's words on as many slots as they need.
  void Paragraph(std::vector<std::string> words) {
    size_t w = 0;
    int emptyRun = 0;
    while (w < words.size()) {
      Slot slot = Peek();
      TextRange r = slot.range;
      // A word that a whole line could hold waits below a picture that leaves it too little
      // room; only a word longer than a line is broken, and its rest goes on the next line.
      if (r.width() < std::min<int>(80, static_cast<int>(words[w].size()))) {
        Take1();
        if (++emptyRun > 400) return;  // a picture table that never frees a line
        continue;
      }
      emptyRun = 0;
      std::string text;
      size_t used = 0;
      while (w < words.size()) {
        std::string& word = words[w];
        size_t need = used == 0 ? word.size() : used + 1 + word.size();
        if (need > static_cast<size_t>(r.width())) {
          if (used == 0) {  // longer than any line: there is no hyphenation, so cut it
            text += word.substr(0, r.width());
            used = r.width();
            word.erase(0, r.width());
          }
          break;
        }
        if (used > 0) text += ' ';
        text += word;
        used = need;
        ++w;
      }
      Put(Take1(), r.begin, text);
    }
  }

  // A kept line needs its own columns free; it waits below a picture that is in its way.
  void Kept(const std::string& text) {
    std::string t = text.substr(0, 80);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t firstInk = t.find_first_not_of(' ');
    if (firstInk == std::string::npos) {
      Take1();
      return;
    }
    for (;;) {
      TextRange r = Peek().range;
      if (static_cast<int>(firstInk) >= r.begin && static_cast<int>(t.size()) <= r.end) break;
      Take1();
      if (Peek().line > 100000) return;
    }
    Put(Take1(), static_cast<int>(firstInk), t.substr(firstInk));
  }

  std::vector<std::string> Take() {
    for (std::string& l : out_)
      while (!l.empty() && l.back() == ' ') l.pop_back();
    while (!out_.empty() && out_.back().empty()) out_.pop_back();
    return std::move(out_);
  }

 private:
  using Slot = FlowSlot;

  const Slot& Peek() {
    if (pending_.empty()) Fill();
    return pending_.front();
  }

  Slot Take1() {
    Slot s = Peek();
    pending_.erase(pending_.begin());
    if (static_cast<int>(out_.size()) < s.line) out_.resize(static_cast<size_t>(s.line));
    return s;
  }

  void Fill() { pending_ = NextSlots(line_, pictures_); }

  void Put(const Slot& slot, int column, const std::string& text) {
    std::string& l = out_[static_cast<size_t>(slot.line - 1)];
    if (static_cast<int>(l.size()) < column) l.resize(static_cast<size_t>(column), ' ');
    l += text;
  }

  const std::vector<PictureBox>& pictures_;
  std::vector<std::string> out_;
  std::vector<Slot> pending_;
  int line_ = 1;  // the first line not yet cut into slots
};

}  // namespace

std::vector<std::string> FlowArticle(const std::vector<std::string>& sourceLines,
                                     const std::vector<PictureBox>& pictures) {
  Flow flow(pictures);
  std::vector<std::string> words;
  bool anyParagraph = false;
  auto endParagraph = [&] {
    if (words.empty()) return;
    if (anyParagraph) flow.Gap();
    flow.Paragraph(words);
    words.clear();
    anyParagraph = true;
  };
  bool lastWasKept = false;
  for (const std::string& line : sourceLines) {
    if (line.rfind("  ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos) {
      endParagraph();
      if (anyParagraph && !lastWasKept) flow.Gap();
      flow.Kept(line);
      lastWasKept = anyParagraph = true;
      continue;
    }
    if (line.find_first_not_of(' ') == std::string::npos) {
      endParagraph();
      lastWasKept = false;
      continue;
    }
    if (lastWasKept) {
      lastWasKept = false;
      words.clear();
      // A paragraph after kept lines starts after one empty line, like any other.
    }
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  endParagraph();
  return flow.Take();
}

}  // namespace zvdat
