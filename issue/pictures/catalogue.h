// Every picture of the issue: its member name, size, colour budget and the function that
// draws it.
#pragma once
#include <span>
#include <string>

#include "canvas.h"
#include "font.h"

namespace pictures {

// What drawing functions may use besides their own code.
struct Context {
  std::string font_dir;  // the console fonts
  PsfFont Font(const char* file) const { return PsfFont::Load(font_dir + "/" + file); }
};

using DrawFn = Canvas (*)(const Context&);

struct PictureSpec {
  const char* name;  // archive member
  int width, height;
  int colours;   // palette entries it may use: 71 for pictures inside articles
  float dither;  // 0 for pixel art
  DrawFn draw;
  // Colour 0 black: the text-mode reader shows the picture on a 320x200 screen filled with
  // colour 0 around it.
  bool black_zero = false;
};

std::span<const PictureSpec> Catalogue();

// The drawing functions, by subject. The in-article ones draw at exactly the size their
// catalogue row gives.
Canvas DrawAtlantisIsland(const Context&);  // 8
Canvas DrawVolcano(const Context&);         // 3
Canvas DrawPlatoMap(const Context&);        // 2
Canvas DrawSunkenTemple(const Context&);    // 1
Canvas DrawBathysphere(const Context&);     // 7
Canvas DrawGreatWave(const Context&);       // 4
Canvas DrawTempleRuins(const Context&);     // 5
Canvas DrawTrident(const Context&);         // 6
Canvas DrawCastle(const Context&);          // 9
Canvas DrawBat(const Context&);             // 10
Canvas DrawCrypt(const Context&);           // 11
Canvas DrawStillLife(const Context&);       // 12
Canvas DrawWolf(const Context&);            // 13
Canvas DrawCount(const Context&);           // 14
Canvas DrawGothicWindow(const Context&);    // 15
Canvas DrawCandle(const Context&);          // 16
Canvas DrawDesk(const Context&);            // 17
Canvas DrawMirrorSpheres(const Context&);   // 18
Canvas DrawRayDiagram(const Context&);      // 19
Canvas DrawVillage(const Context&);         // 20
Canvas DrawTitle640x400(const Context&);    // ZV17_1
Canvas DrawTitle640x480(const Context&);    // ZV17LG12
Canvas DrawTitleU6(const Context&);
Canvas DrawTitleKis(const Context&);
Canvas DrawTitle320(const Context&);
Canvas DrawScroll2(const Context&);
Canvas DrawScroll3(const Context&);

}  // namespace pictures
