// The article viewer: header, position line, 16 text rows with the page's picture, the
// toolbar; scrolling by keys, buttons and the screen edges; the side screens it opens.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;
struct Archive;
struct ArticleStore;
struct Config;
struct ContentTable;
struct Cursor;
struct ExitParts;
struct FrameParts;
struct InlinePicture;
struct InlinePictureParts;
struct InterfaceImages;
struct Mouse;
struct Navigation;
struct SettingsParts;
struct SidePage;
struct Text;
struct Toolbar;

inline constexpr int kTextRows = 16;

struct Viewer {
  uint8_t slot = 0;
  bool exportAllowed = false;
  int16_t topLine = 1;  // article line in text row 1
  int shape = 1;        // cursor shape last set, 1-3
};

// What the viewer and the menu screen both touch, for themselves and for the screens both open
// (the settings, the exit screen, the large picture and the frame after it).
struct SharedParts {
  Pc& pc;
  Display& display;
  Cursor& cursor;
  Text& text;
  Toolbar& toolbar;
  InterfaceImages& images;  // released by the exit screen
  const Mouse& mouse;
  const Archive& archive;
  Config& config;  // the bookmarks set in the viewer, the settings
  ArticleStore& article;
  InlinePicture& picture;
  std::array<uint8_t, 768>& workingPalette;
  uint8_t& selectedColour;  // the settings screen's edited colour
  uint8_t& pictureMode;
  const ShutdownHook& shutdown;

  // The parts of what both open.
  SidePage Page() const;
  ExitParts Exit() const;
  SettingsParts Settings() const;
};

// What the viewer touches: the shared parts, and what it only reads of the menus' state.
struct ViewerParts {
  SharedParts shared;
  const ContentTable& content;
  const Navigation& nav;      // the menus' toolbar is drawn again after the large picture
  const uint8_t& musicState;  // likewise

  FrameParts Frame() const;
  InlinePictureParts Pictures() const;
};

// "Sor :  " last / lineCount and the per cent of the article read up to the page's last line,
// as ZOZ-2 text.
std::string PositionLineText(int16_t topLine, int16_t lineCount);

// Loads article member `target` (content slot `slot`) and runs the viewer from `startLine`
// until the reader leaves it; the article and its picture are freed after.
void ShowArticle(const ViewerParts& parts, std::string_view target, uint8_t slot, bool exportAllowed,
                 uint16_t startLine);
// Runs until the reader leaves; the exit button ends the program from inside.
void ViewArticle(const ViewerParts& parts, bool exportAllowed, uint8_t slot, int16_t startLine);

// The drawing steps, on DrawPage.
void DrawArticleHeader(Pc& pc, Display& display, Text& text, const ContentTable& content, uint8_t slot);
void DrawPositionLine(Pc& pc, Display& display, Text& text, const ArticleStore& article, const Viewer& v);
// The page's picture found (and loaded when it is another) first, then the rows and its strips.
void DrawArticlePage(const InlinePictureParts& pictures, Display& display, Text& text, const ArticleStore& article,
                     uint8_t slot, int16_t topLine);
void SetViewerButtons(Pc& pc, Display& display, Toolbar& toolbar, const InterfaceImages& images,
                      const ArticleStore& article, const InlinePicture& picture, const Viewer& v);
// The viewer's help screen, drawn on DrawPage.
void DrawViewerHelp(Pc& pc, Display& display, Text& text, Toolbar& toolbar, const InterfaceImages& images);

}  // namespace zv
