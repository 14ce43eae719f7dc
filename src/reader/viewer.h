// The article viewer: header, position line, 16 text rows with the page's picture, the
// toolbar; scrolling by keys, buttons and the screen edges; the side screens it opens.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

struct Zv17;

inline constexpr int kTextRows = 16;

struct Viewer {
  uint8_t slot = 0;
  bool exportAllowed = false;
  int16_t topLine = 1;  // article line in text row 1
  int shape = 1;        // cursor shape last set, 1-3
};

// "Sor :  " last / lineCount and the per cent of the article read up to the page's last line,
// as ZOZ-2 text.
std::string PositionLineText(int16_t topLine, int16_t lineCount);

// Loads article member `target` (content slot `slot`) and runs the viewer from `startLine`
// until the reader leaves it; the article and its picture are freed after.
void ShowArticle(Zv17& z, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine);
// Runs until the reader leaves; the exit button ends the program from inside.
void ViewArticle(Zv17& z, bool exportAllowed, uint8_t slot, int16_t startLine);

// The drawing steps, on DrawPage.
void DrawArticleHeader(Zv17& z, uint8_t slot);
void DrawPositionLine(Zv17& z, const Viewer& v);
void DrawArticlePage(Zv17& z, uint8_t slot, int16_t topLine);
void SetViewerButtons(Zv17& z, const Viewer& v);
// The viewer's help screen, drawn on DrawPage.
void DrawViewerHelp(Zv17& z);

}  // namespace zv
