#include "catalogue.h"

namespace pictures {

// Widths of the in-article pictures are chosen so that x + width stays within the 640-pixel
// line, heights so that the pixel rows fill the record's strips of 16 rows. The five the
// text-mode reader shows (8, 9, 17, 18, 20) keep colour 0 black.
constexpr PictureSpec kPictures[] = {
    {"1.PCX", 240, 208, 71, 0.6f, DrawSunkenTemple},
    {"2.PCX", 162, 208, 71, 0.3f, DrawPlatoMap},
    {"3.PCX", 232, 208, 71, 0.6f, DrawVolcano},
    {"4.PCX", 174, 208, 71, 0.5f, DrawGreatWave},
    {"5.PCX", 232, 208, 71, 0.6f, DrawTempleRuins},
    {"6.PCX", 148, 208, 71, 0.0f, DrawTrident},
    {"7.PCX", 154, 208, 71, 0.6f, DrawBathysphere},
    {"8.PCX", 166, 208, 71, 0.6f, DrawAtlantisIsland, true},
    {"9.PCX", 166, 208, 71, 0.5f, DrawCastle, true},
    {"10.PCX", 162, 208, 71, 0.0f, DrawBat},
    {"11.PCX", 232, 208, 71, 0.6f, DrawCrypt},
    {"12.PCX", 232, 192, 71, 0.6f, DrawStillLife},
    {"13.PCX", 162, 192, 71, 0.4f, DrawWolf},
    {"14.PCX", 170, 208, 71, 0.4f, DrawCount},
    {"15.PCX", 232, 208, 71, 0.5f, DrawGothicWindow},
    {"16.PCX", 146, 192, 71, 0.5f, DrawCandle},
    {"17.PCX", 160, 208, 71, 0.0f, DrawDesk, true},
    {"18.PCX", 320, 192, 71, 0.7f, DrawMirrorSpheres, true},
    {"19.PCX", 300, 208, 71, 0.0f, DrawRayDiagram},
    {"20.PCX", 320, 112, 71, 0.4f, DrawVillage, true},
    {"ZV17_1.PCX", 640, 400, 256, 0.8f, DrawTitle640x400},
    {"ZV17LG12.PCX", 640, 480, 256, 0.8f, DrawTitle640x480},
    {"U6.PCX", 320, 200, 256, 0.8f, DrawTitleU6},
    {"ZV17KIS.PCX", 320, 200, 256, 0.8f, DrawTitleKis},
    {"ZV17320.PCX", 320, 200, 256, 0.8f, DrawTitle320},
    {"SCROLL2.PCX", 640, 400, 256, 0.6f, DrawScroll2},
    {"SCROLL3.PCX", 640, 400, 256, 0.6f, DrawScroll3},
};

// The span takes its length from the array, so a new row needs no count changed; it copies nothing
// and stays valid because the table has static storage.
std::span<const PictureSpec> Catalogue() { return kPictures; }

}  // namespace pictures
