// The second and third pictures of the credits sequence: who made the issue, written on a
// parchment scroll.
#include <cmath>

#include "catalogue.h"
#include "logo.h"
#include "noise.h"
#include "scenery.h"

namespace pictures {
namespace {

// Only pointers are kept, so the text must outlive the WriteCredits call; the string literals
// passed below do.
struct Credit {
  const char* role;
  const char* name;
};

const Rgb kInk = Hex(0x2a140a), kRed = Hex(0x8a1a10);

// The scroll unrolled over a dark table: paper between two wooden rollers.
Canvas Scroll(uint32_t seed) {
  Canvas c(640, 400);
  c.Shade(
      [&](float x, float y) {
        float grain = std::sin(x * 0.05f + Fbm(x / 200, y / 14, 4, seed) * 5) * 0.5f + 0.5f;
        return Mix(Hex(0x1c0e06), Hex(0x2e1a0c), grain);
      },
      1);
  Glow(c, 320, 200, 420, Hex(0x201008), 0.8f);
  const float left = 96, right = 544, top = 36, bottom = 366;
  for (int y = static_cast<int>(top); y < bottom; ++y)
    for (int x = static_cast<int>(left); x < right; ++x) {
      // Ragged, browned edges; stains; a faint curl of the paper towards the rollers.
      float rag = 4 * Fbm(y / 9.f, x / 9.f, 3, seed + 1);
      float ex = std::min(x - left, right - x) - rag;
      if (ex < 0) continue;
      float stain = Fbm(x / 60.f, y / 60.f, 5, seed + 2);
      Rgb paper = Mix(Hex(0xf0dcaa), Hex(0xc89a5a), Smooth(-0.1f, 1.0f, stain) * 0.6f);
      paper = paper * (0.7f + 0.3f * Smooth(0, 18, ex));
      float curl = std::min(y - top, bottom - y);
      paper = paper * (0.8f + 0.2f * Smooth(0, 22, curl));
      c.At(x, y) = paper;
    }
  // The rollers with their knobs.
  for (float ry : {top, bottom}) {
    for (int y = static_cast<int>(ry - 12); y < ry + 12; ++y)
      for (int x = static_cast<int>(left - 14); x < right + 14; ++x) {
        float v = (y - (ry - 12)) / 24.f;
        float shade = 0.3f + 0.9f * std::sin(v * kPi) * (1.1f - v * 0.6f);
        float grain = 0.85f + 0.15f * std::sin(x * 0.3f + Noise(x / 30.f, y / 3.f, 4) * 4);
        c.At(x, y) = Hex(0x7a4420) * (shade * grain);
      }
    for (float kx : {left - 26, right + 26}) {
      c.Ellipse(kx + 1, ry + 2, 16, 16 / kTall, Rgb{0, 0, 0}, 0.5f);
      c.Ellipse(kx, ry, 16, 16 / kTall, Hex(0x5a2e12));
      c.Ellipse(kx - 4, ry - 3, 8, 6, Hex(0x9a6234));
      c.Ellipse(kx - 6, ry - 5, 3, 2.5f, Hex(0xd8a070));
    }
  }
  return c;
}

// A flourish: a line with a diamond in its middle.
void Divider(Canvas& c, float y) {
  c.Line(200, y, 300, y, 1.2f, kInk, 0.8f);
  c.Line(340, y, 440, y, 1.2f, kInk, 0.8f);
  c.Polygon({{320, y - 6}, {330, y}, {320, y + 6}, {310, y}}, kRed);
}

// The heading of a scroll, over its flourish.
void WriteHeading(Canvas& c, const Context& ctx, const char* heading) {
  PsfFont big = ctx.Font("Lat2-TerminusBold32x16.psf.gz");
  DrawTextCentred(c, big, 321, 61, heading, Hex(0xc8a070));
  DrawTextCentred(c, big, 320, 60, heading, kRed);
  Divider(c, 104);
}

// One person: the role in small letters right above the name, so that each role reads as the
// name's own; the gap to the next person is more than twice the one inside a credit.
constexpr int kRoleToName = 18, kRowPitch = 68;

void WriteCredit(Canvas& c, const Context& ctx, int cx, int y, const Credit& cr) {
  PsfFont big = ctx.Font("Lat2-TerminusBold32x16.psf.gz");
  PsfFont text = ctx.Font("Lat2-TerminusBold16.psf.gz");
  DrawTextCentred(c, text, cx, y, cr.role, kInk * 1.6f);
  DrawTextCentred(c, big, cx, y + kRoleToName, cr.name, kInk, 1, 1);
}

// Credits in rows of one (centred) or two (in two columns either side of the middle).
void WriteCreditRows(Canvas& c, const Context& ctx, std::initializer_list<std::initializer_list<Credit>> rows,
                     int top) {
  int y = top;
  for (const auto& row : rows) {
    int column = 0;
    for (const Credit& cr : row) {
      int cx = row.size() == 1 ? 320 : (column++ == 0 ? 212 : 428);
      WriteCredit(c, ctx, cx, y, cr);
    }
    y += kRowPitch;
  }
}

}  // namespace

// SCROLL2: the editor, the code, the music and the pictures, and the guest who wrote two songs.
Canvas DrawScroll2(const Context& ctx) {
  Canvas c = Scroll(2);
  WriteHeading(c, ctx, "A 17. szám készítői");
  WriteCreditRows(c, ctx,
                  {{{"főszerkesztő, korrektor", "Vorbel"}},
                   {{"programok, effektek, POD", "ZOZ"}, {"zene, hangszerek", "Kakukk"}},
                   {{"grafika, címképek", "Pixelbaron"}, {"vendégzenész", "Dob"}}},
                  116);
  Divider(c, 330);
  return c;
}

// SCROLL3: the columnists, under the group's seal.
Canvas DrawScroll3(const Context& ctx) {
  Canvas c = Scroll(3);
  WriteHeading(c, ctx, "Rovatok, írások");
  WriteCreditRows(c, ctx,
                  {{{"novellák, vámpírok", "Brindel"}, {"regény, versek", "Hajnalcsillag"}},
                   {{"hardver, technika", "Dr. Mikrobi"}, {"levelek, partik", "Lady Lamer"}},
                   {{"játékok", "Orkmester"}, {"tippek, szótár, tesztek", "Bitbölcs"}}},
                  116);
  PsfFont text = ctx.Font("Lat2-TerminusBold16.psf.gz");
  // The wax seal, below the columns in the middle.
  const float sx = 320, sy = 330;
  c.Ellipse(sx + 2, sy + 3, 30, 30 / kTall, Rgb{0, 0, 0}, 0.35f);
  for (int k = 0; k < 14; ++k) {
    float a = k * 2 * kPi / 14;
    c.Ellipse(sx + std::cos(a) * 24, sy + std::sin(a) * 24 / kTall, 8, 8 / kTall, Hex(0x901818));
  }
  c.Ellipse(sx, sy, 26, 26 / kTall, Hex(0xa82020));
  c.Ellipse(sx, sy, 19, 19 / kTall, Hex(0x801414));
  c.Ellipse(sx - 8, sy - 8, 6, 4, Hex(0xe06050), 0.5f);
  DrawTextCentred(c, text, static_cast<int>(sx), static_cast<int>(sy) - 8, "ZV", Hex(0xd85040));
  return c;
}

}  // namespace pictures
