// OpenArticle: the article's line store, its pages, status line, bookmarks, export and picture.
#include "textreader/text_viewer.h"

#include <string>
#include <vector>

#include "archive/article_lines.h"
#include "pc/pc.h"
#include "rtl/keys.h"
#include "textreader/text_reader.h"
#include "textreader/text_screen.h"

namespace zv {

namespace {

constexpr int kBlockBytes = 8096;

constexpr uint32_t kLineRecordBytes = kTextLineRecordBytes;

// The article's lines on the heap; the records are reached through `records` (line n at index
// n - 1) rather than by walking the links, and all are freed when the store goes.
struct LineStore {
  explicit LineStore(Heap& h) : heap(h) {}
  // The store owns its records, so a copy would free each of them a second time.
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;
  ~LineStore() {
    for (uint8_t* record : records) heap.Free(record, kLineRecordBytes);
  }
  Heap& heap;
  std::vector<uint8_t*> records;

  size_t size() const { return records.size(); }
  // A record is a length byte followed by the text. The view points into the record and is valid
  // only while the store lives.
  std::string_view operator[](size_t i) const {
    const uint8_t* record = records[i];
    return {reinterpret_cast<const char*>(record + 1), record[0]};
  }
};

struct Viewer {
  const TextViewerParts& p;
  LineStore lines;
  std::string caption;
  std::string picture;
  int entry = 0;
  bool exportAllowed = false;
  int topLine = 1;

  int LineCount() const { return static_cast<int>(lines.size()); }
  // Rows 2 to 24 show 23 lines, so the last useful top line is the count less 22: 78 for 100
  // lines. The lower limit must come second, because a 10-line article first gives -12 and then 1.
  void Limit() {
    if (topLine > LineCount() - 22) topLine = LineCount() - 22;
    if (topLine < 1) topLine = 1;
  }
};

void LoadLines(Viewer& v, std::string_view member) {
  Pc& pc = v.p.screen.pc;
  const Archive& archive = v.p.archive;
  Dos::Handle file;
  int index = FindMember(archive, member) ? OpenMember(pc, archive, file, member) : 0;
  if (index == 0) EndOnMissingMember(pc, member);
  uint32_t remaining = static_cast<uint32_t>(archive.directory[index].length);
  ArticleLineCutter cutter;
  // Lines are cut from the stored bytes first and unscrambled one by one. The callback closes the
  // file itself when the heap is full, since EndOnRuntimeError does not return; the file must
  // therefore stay open until Finish has run.
  auto onLine = [&](const ShortString<255>& stored) {
    uint8_t* record = pc.heap.Alloc(kLineRecordBytes);
    if (record == nullptr) {
      pc.dos.Close(file);
      EndOnRuntimeError(pc, kHeapOverflowError);
    }
    v.lines.records.push_back(record);
    ShortString<80> text = DescrambleText(archive, stored.view());
    record[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) record[1 + i] = static_cast<uint8_t>(text[i]);
    for (uint32_t i = 1 + static_cast<uint32_t>(text.size()); i < kLineRecordBytes; ++i) record[i] = 0;
  };
  std::vector<uint8_t> block(kBlockBytes);
  // The member's length bounds the reading, so it stops before whatever follows in the archive:
  // 20000 bytes are read as 8096, 8096 and 3808. The cutter lives across the blocks, so a line may
  // span two of them.
  while (remaining > 0) {
    uint32_t want = remaining < kBlockBytes ? remaining : kBlockBytes, got = 0;
    int error = pc.dos.Read(file, block.data(), want, got);
    if (error != doserr::kOk) {
      pc.dos.Close(file);
      EndOnRuntimeError(pc, error);
    }
    if (got == 0) break;
    cutter.Feed(block.data(), got, onLine);
    remaining -= got;
  }
  cutter.Finish(onLine);
  pc.dos.Close(file);
}

// The columns written here are the click zones tested in HandleMouse, so both must change
// together. The picture button's visible part lies in columns 50 to 54, after four blanks.
void DrawViewerChrome(Viewer& v) {
  PointerHidden hidden(v.p.screen);
  std::string line(80, ' ');
  auto put = [&](int column, std::string_view s) { line.replace(static_cast<size_t>(column - 1), s.size(), s); };
  put(4, std::string(6, '\x18'));
  put(16, std::string(6, '\x19'));
  put(28, "\x18\x18");
  put(34, "\x19\x19");
  put(40, "Vissza");
  if (!v.picture.empty())
    put(46,
        "    \xAE"
        "K\x82p\xAF    ");
  put(59, "Sor:");
  put(78, "%");
  uint8_t a = v.p.settings.attributeTable[attr::kHeader];
  for (int x = 1; x <= 80; ++x) PutCell(v.p.screen, x, 25, static_cast<uint8_t>(line[static_cast<size_t>(x - 1)]), a);
}

void DrawViewerText(Viewer& v) {
  PointerHidden hidden(v.p.screen);
  int n = v.topLine;
  // A top line past the end is pulled back to the last line. An empty article gives 0, and the
  // loop then draws 23 blank rows.
  if (n > v.LineCount()) n = v.LineCount();
  for (int row = 2; row <= 24; ++row, ++n) {
    std::string_view text = n >= 1 && n <= v.LineCount() ? v.lines[static_cast<size_t>(n - 1)] : "";
    for (int x = 1; x <= 80; ++x) {
      uint8_t ch = x <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[static_cast<size_t>(x - 1)]) : ' ';
      PutCell(v.p.screen, x, row, ch, v.p.settings.attributeTable[ch]);
    }
  }
}

// Writes exactly `width` cells, so a shorter number wipes out a longer one before it. Too many
// digits lose their front: 12345 in width 4 shows 2345.
void PutRight(const TextViewerParts& p, int lastColumn, int width, int value) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  s = s.substr(s.size() - static_cast<size_t>(width));
  uint8_t a = p.settings.attributeTable[attr::kHeader];
  for (int i = 0; i < width; ++i)
    PutCell(p.screen, lastColumn - width + 1 + i, 25, static_cast<uint8_t>(s[static_cast<size_t>(i)]), a);
}

void DrawViewerStatus(Viewer& v) {
  PointerHidden hidden(v.p.screen);
  int count = v.LineCount();
  int percent = 100;
  if (v.topLine < count - 22) {
    // Rounded to the nearest, halves up.
    int num = (v.topLine - 1) * 100, den = count - 23;
    percent = (2 * num + den) / (2 * den);
  }
  PutRight(v.p, 67, 4, v.topLine);
  PutRight(v.p, 76, 3, percent);
}

void Redraw(Viewer& v) {
  DrawViewerText(v);
  DrawViewerStatus(v);
}

void ExportArticle(Viewer& v) {
  Pc& pc = v.p.screen.pc;
  std::string name = "ZV17#" + std::to_string(v.entry) + ".TXT";
  Dos::Handle file;
  if (pc.dos.Create(name, file) != doserr::kOk) return;
  auto writeLine = [&](std::string_view text) {
    std::string s(text);
    s += "\r\n";
    uint32_t put = 0;
    // A write that takes fewer bytes than asked counts as a failure too, and ends the export at
    // that line.
    return pc.dos.Write(file, s.data(), static_cast<uint32_t>(s.size()), put) == doserr::kOk && put == s.size();
  };
  bool ok = writeLine(v.caption) && writeLine("") && writeLine("");
  for (size_t i = 0; ok && i < v.lines.size(); ++i) ok = writeLine(v.lines[i]);
  pc.dos.Close(file);
}

void RefuseExport(Pc& pc) {
  pc.console.GotoXY(1, 1);
  pc.console.Write("\x07");
  pc.console.GotoXY(1, 1);
}

void ShowPicture(Viewer& v) {
  const TextViewerParts& p = v.p;
  HidePointer(p.screen);
  ShowVgaPicture(p.screen, p.archive, v.picture, p.settings.monoMode == 0);
  // The picture's mode changes lose the text screen, so the text mode comes back first, and then
  // the title bar, status row and text are drawn again at the unchanged topLine.
  RestoreTextMode(p);
  DrawArticleTitleBar(p.screen, p.settings, v.caption);
  DrawViewerChrome(v);
  Redraw(v);
}

// One pass of the mouse; may turn the key into Escape or "K".
void HandleMouse(Viewer& v, int& key) {
  const TextScreen& screen = v.p.screen;
  MouseState m = PollMouse(screen);
  auto in = [&](int lo, int hi) { return m.column >= lo && m.column <= hi; };
  // The wide arrows scroll one line on each pass while the left button is held; the narrow pairs
  // wait for release and so move one line a click. With the right button, either kind jumps to the
  // start or end.
  bool up = in(4, 9) || in(28, 29), down = in(16, 21) || in(34, 35);
  if (m.left && m.row == 25) {
    if (up || down) {
      v.topLine += up ? -1 : 1;
      v.Limit();
      Redraw(v);
      if (in(28, 29) || in(34, 35)) WaitButtonsReleased(screen);
    } else if (in(40, 45)) {
      key = 27;
    } else if (in(50, 54) && !v.picture.empty()) {
      key = 'K';
    }
  } else if (m.right) {
    if (m.row < 25) {
      WaitButtonsReleased(screen);
      key = 27;
    } else if (up || down) {
      v.topLine = up ? 1 : v.LineCount() - 22;
      v.Limit();
      Redraw(v);
      WaitButtonsReleased(screen);
    }
  }
}

void RunViewer(Viewer& v, int startLine) {
  const TextViewerParts& p = v.p;
  Pc& pc = p.screen.pc;
  v.topLine = startLine > v.LineCount() ? v.LineCount() : startLine;
  if (v.topLine < 1) v.topLine = 1;
  DrawViewerChrome(v);
  DrawViewerStatus(v);
  DrawViewerText(v);
  int key = kNoKey;
  while (key != 27) {
    key = NextKey(pc);
    // An extended key arrives as 0 followed by its scan code, which has to be read at once or it
    // would pass for an ordinary key.
    if (key == 0) {
      int scan = pc.keyboard.ReadKey();
      switch (scan) {
        case key::kScanHome: v.topLine = 1; break;
        case key::kScanUp: v.topLine -= 1; break;
        case key::kScanPgUp: v.topLine -= 20; break;
        case key::kScanEnd: v.topLine = v.LineCount() - 22; break;
        case key::kScanDown: v.topLine += 1; break;
        case key::kScanPgDn: v.topLine += 20; break;
        default: break;
      }
      v.Limit();
      // The bookmark is taken after Limit, so it holds a line the viewer can show at the top,
      // never one below 1.
      if (int n = FunctionKeyNumber(scan, key::kScanCtrlF1))
        p.bookmarks[n] = {static_cast<uint8_t>(v.entry), v.topLine};
      Redraw(v);
      key = kNoKey;
    }
    if (key == 'P' || key == 'p') {
      if (v.exportAllowed) ExportArticle(v);
      else RefuseExport(pc);
    }
    // The mouse comes before the picture test, so a click turned into K acts in the same pass and
    // meets the same vgaMode condition as the key.
    if (p.screen.mousePresent) HandleMouse(v, key);
    if ((key == 'K' || key == 'k') && !v.picture.empty() && p.settings.vgaMode == 1) ShowPicture(v);
  }
}

}  // namespace

// The name must match exactly, including case. An empty result removes the picture button and
// disables its key and click.
std::string_view PictureOfArticle(std::string_view member) {
  static constexpr std::string_view kMap[][2] = {{"ATLANTIS.DAT", "8.PCX"},
                                                 {"VAMPIRE.DAT", "9.PCX"},
                                                 {"CUCC.DAT", "17.PCX"},
                                                 {"POD.DAT", "18.PCX"},
                                                 {"VAMP1.DAT", "20.PCX"}};
  for (const auto& pair : kMap)
    if (pair[0] == member) return pair[1];
  return {};
}

void OpenArticle(const TextViewerParts& parts, std::string_view member, int entry, bool exportAllowed, int startLine) {
  Viewer v{parts, LineStore(parts.screen.pc.heap), {}, {}, entry, exportAllowed, 1};
  v.picture = std::string(PictureOfArticle(member));
  if (entry >= 1 && entry <= 200) v.caption = parts.entries[static_cast<size_t>(entry)].caption.str();
  // Loading comes before the screen is cleared, so a missing member ends the program with the
  // previous screen still in place.
  LoadLines(v, member);
  {
    PointerHidden hidden(parts.screen);
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) PutCell(parts.screen, x, y, ' ', 7);
  }
  DrawArticleTitleBar(parts.screen, parts.settings, v.caption);
  RunViewer(v, startLine);
}

}  // namespace zv
