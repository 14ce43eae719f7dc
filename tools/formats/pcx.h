// 256-colour PCX pictures (ZSoft version 5, 8 bits, one plane, run-length coded, palette at
// the end): the writer the picture generators use, the reader the toolkit and its
// tests use, and the conversion of such a picture to PNG.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rtl/pcx_runs.h"

namespace zvdat {

// An indexed picture: width × height palette indices, row by row, and 256 RGB triples (0-255).
struct PcxImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};
};

inline constexpr int kPcxHeaderSize = 128;
inline constexpr int kPcxPaletteSize = 768;
inline constexpr uint8_t kPcxPaletteMarker = 0x0C;
// Larger pictures than this are refused by the reader as implausible (no DOS mode shows them).
inline constexpr int kPcxMaxSide = 4096;

// Encodes the picture. Each scan line is coded on its own; an odd width gets one fill byte per
// line (0), since PCX scan lines hold an even number of bytes. Throws std::invalid_argument for
// a picture with no pixels, a side above 65,536 or a pixel vector of the wrong size.
std::vector<uint8_t> WritePcx(const PcxImage& image);

// Decodes an 8-bit one-plane PCX with a 256-colour palette. The size comes from the header
// (Xmax − Xmin + 1 by Ymax − Ymin + 1); fill bytes at the ends of scan lines are dropped.
// Throws std::runtime_error naming the fault for anything else or for a damaged file. Byte C0h
// reads as the standard has it (an empty run) unless `c0` asks for the readers' reading (a
// pixel of colour C0h), as a member of an issue shows in them.
PcxImage ReadPcx(std::span<const uint8_t> file, zv::PcxC0 c0 = zv::PcxC0::EmptyRun);

// Which of the readers' loaders shows a member of an issue's archive.
enum class PictureRole {
  FullScreen,  // zv17's picture loader: title pictures, menu rows, large versions
  InArticle,   // zv17's pictures inside an article's page (members "1.PCX" to "20.PCX")
  Vga,         // zv17b's pictures in 320 x 200 (its title pictures, an article's picture)
};

// A member of an issue's archive read as the readers show it; `warnings` (when given) receives
// a sentence for each thing the member lacks, saying what the readers show in its place, and for
// rows the reader takes at another length than the file's bytes per line (a slanted picture). The whole
// picture is kept, also where a screen mode or the page would cut it.
//
// FullScreen, as zv17's picture loader reads it: rows of Xmax + 1 pixels rounded up to an even
// number (a writer's fill byte shows), Ymax + 1 rows, Xmin, Ymin and the bytes per line unread,
// byte C0h a pixel, a run free to cross rows, and the palette the last 768 bytes of the member
// whatever stands before them (black when fewer than 768 bytes follow the pixel data: the
// loader then leaves the whole screen black).
//
// Vga, as zv17b reads its pictures: the same, but rows of Xmax − Xmin + 1 pixels (at least 1)
// rounded up to even, and Ymax − Ymin + 1 rows.
//
// InArticle, as zv17's in-article picture decoder reads it: rows of Xmax − Xmin + 1 pixels with
// no fill bytes (a run goes on into the next row), Ymax − Ymin + 1 rows, each pixel's value
// shifted by 160 (modulo 256) into the band of colours the page keeps for pictures; the byte
// after the pixel data is skipped unread and the next 213 bytes are colours 160-230. Colours
// outside the band are the reader's own interface colours and black here (said in `warnings` when
// a pixel uses one).
//
// Pixel data that ends early leaves the rest of the picture colour 0, as the readers leave it
// black. Throws std::runtime_error for what is no picture at all: not an 8-bit one-plane
// run-length PCX, a header cut short, or an implausible size.
PcxImage ReadPcxMember(std::span<const uint8_t> member, PictureRole role = PictureRole::FullScreen,
                       std::vector<std::string>* warnings = nullptr);

// An indexed picture as an 8-bit palette PNG file's bytes.
std::vector<uint8_t> EncodePng(const PcxImage& image);

// ReadPcx followed by EncodePng.
std::vector<uint8_t> PcxToPng(std::span<const uint8_t> pcx, zv::PcxC0 c0 = zv::PcxC0::EmptyRun);

}  // namespace zvdat
