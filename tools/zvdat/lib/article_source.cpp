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

TextRange FreeColumns(int line, const std::vector<PictureBox>& pictures) {
  TextRange range;
  for (const PictureBox& p : pictures) {
    if (line < p.first || line >= p.first + p.lines || p.width <= 0) continue;
    int blockedBegin = std::max(0, p.x / 8 - 1);
    int blockedEnd = std::min(80, (p.x + p.width + 7) / 8 + 1);
    int left = std::min(range.end, blockedBegin) - range.begin;
    int right = range.end - std::max(range.begin, blockedEnd);
    if (left >= 20 && left >= right) {
      range.end = blockedBegin;
    } else if (right >= 20) {
      range.begin = std::max(range.begin, blockedEnd);
    } else if (left >= 20) {
      range.end = blockedBegin;
    } else {
      return TextRange{0, 0};
    }
  }
  return range;
}

namespace {

class Flow {
 public:
  explicit Flow(const std::vector<PictureBox>& pictures) : pictures_(pictures) {}

  int NextLine() const { return static_cast<int>(out_.size()) + 1; }

  void Emit(const std::string& text) { out_.push_back(text); }

  // Puts one paragraph's words on as many lines as they need.
  void Paragraph(std::vector<std::string> words) {
    size_t w = 0;
    int emptyRun = 0;
    while (w < words.size()) {
      TextRange r = FreeColumns(NextLine(), pictures_);
      // A word that a whole line could hold waits below a picture that leaves it too little
      // room; only a word longer than a line is broken, and its rest goes on the next line.
      if (r.width() < std::min<int>(80, static_cast<int>(words[w].size()))) {
        Emit("");
        if (++emptyRun > 400) return;  // a picture table that never frees a line
        continue;
      }
      emptyRun = 0;
      std::string line(r.begin, ' ');
      size_t used = 0;
      while (w < words.size()) {
        std::string& word = words[w];
        size_t need = used == 0 ? word.size() : used + 1 + word.size();
        if (need > static_cast<size_t>(r.width())) {
          if (used == 0) {  // longer than any line: there is no hyphenation, so cut it
            line += word.substr(0, r.width());
            used = r.width();
            word.erase(0, r.width());
          }
          break;
        }
        if (used > 0) line += ' ';
        line += word;
        used = need;
        ++w;
      }
      Emit(line);
    }
  }

  // A kept line needs its own columns free; it waits below a picture that is in its way.
  void Kept(const std::string& text) {
    std::string t = text.substr(0, 80);
    while (!t.empty()) {
      TextRange r = FreeColumns(NextLine(), pictures_);
      size_t lastInk = t.find_last_not_of(' ');
      size_t firstInk = t.find_first_not_of(' ');
      if (lastInk == std::string::npos) break;
      if (static_cast<int>(firstInk) >= r.begin && static_cast<int>(lastInk) < r.end) break;
      Emit("");
      if (NextLine() > 100000) return;
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    Emit(t);
  }

  std::vector<std::string> Take() {
    while (!out_.empty() && out_.back().empty()) out_.pop_back();
    return std::move(out_);
  }

 private:
  const std::vector<PictureBox>& pictures_;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> FlowArticle(const std::vector<std::string>& sourceLines, const std::vector<PictureBox>& pictures) {
  Flow flow(pictures);
  std::vector<std::string> words;
  bool anyParagraph = false;
  auto endParagraph = [&] {
    if (words.empty()) return;
    if (anyParagraph) flow.Emit("");
    flow.Paragraph(words);
    words.clear();
    anyParagraph = true;
  };
  bool lastWasKept = false;
  for (const std::string& line : sourceLines) {
    if (line.rfind("  ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos) {
      endParagraph();
      if (anyParagraph && !lastWasKept) flow.Emit("");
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
