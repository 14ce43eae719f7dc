// PCX coding. The readers of the magazine take any byte above C0h as a run count and C0h
// itself as a pixel; other PCX readers take C0h as a run of nought. Writing every value from
// C0h up as a run of one keeps the files right for both.
#include "formats/pcx.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/png.h"

namespace zvdat {
namespace {

constexpr int kMaxRun = 63;

void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetWord(std::span<const uint8_t> in, size_t at) { return in[at] | (in[at + 1] << 8); }

void EncodeLine(std::span<const uint8_t> line, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < line.size()) {
    uint8_t value = line[i];
    size_t run = 1;
    while (i + run < line.size() && line[i + run] == value && run < kMaxRun) ++run;
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
    out.push_back(value);
    i += run;
  }
}

// The header's marks of an 8-bit one-plane run-length PCX; the file holds the header.
void CheckKind(std::span<const uint8_t> file) {
  if (file[0] != 0x0A) throw std::runtime_error("not a PCX picture (first byte is not 0Ah)");
  if (file[2] != 1) throw std::runtime_error("PCX picture is not run-length coded");
  if (file[3] != 8 || file[65] != 1) {
    throw std::runtime_error("PCX picture is not 8 bits in one plane (" + std::to_string(file[3]) + " bits, " +
                             std::to_string(file[65]) + " planes)");
  }
}

}  // namespace

std::vector<uint8_t> WritePcx(const PcxImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > 65536 || image.height > 65536) {
    throw std::invalid_argument("PCX picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                                " is out of range");
  }
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    throw std::invalid_argument("PCX picture has " + std::to_string(image.pixels.size()) + " pixels for its size");
  }
  const int bytes_per_line = image.width + (image.width & 1);
  std::vector<uint8_t> out(kPcxHeaderSize, 0);
  out[0] = 0x0A;  // ZSoft
  out[1] = 5;     // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;     // run-length coding
  out[3] = 8;     // bits per pixel per plane
  PutWord(out, 8, image.width - 1);
  PutWord(out, 10, image.height - 1);
  PutWord(out, 12, 72);  // dots per inch, horizontal and vertical
  PutWord(out, 14, 72);
  out[65] = 1;  // planes
  PutWord(out, 66, bytes_per_line);
  PutWord(out, 68, 1);  // palette holds colours, not grey levels
  PutWord(out, 70, image.width);
  PutWord(out, 72, image.height);

  std::vector<uint8_t> line(bytes_per_line, 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
    std::copy(row, row + image.width, line.begin());
    EncodeLine(line, out);
  }
  out.push_back(kPcxPaletteMarker);
  out.insert(out.end(), image.palette.begin(), image.palette.end());
  return out;
}

PcxImage ReadPcx(std::span<const uint8_t> file, zv::PcxC0 c0) {
  if (file.size() < kPcxHeaderSize + 1 + kPcxPaletteSize) {
    throw std::runtime_error("not a 256-colour PCX picture: only " + std::to_string(file.size()) + " bytes");
  }
  CheckKind(file);
  const int xmin = GetWord(file, 4), ymin = GetWord(file, 6);
  const int xmax = GetWord(file, 8), ymax = GetWord(file, 10);
  PcxImage image;
  image.width = xmax - xmin + 1;
  image.height = ymax - ymin + 1;
  if (image.width <= 0 || image.height <= 0 || image.width > kPcxMaxSide || image.height > kPcxMaxSide) {
    throw std::runtime_error("PCX picture has an implausible size " + std::to_string(image.width) + "x" +
                             std::to_string(image.height));
  }
  int bytes_per_line = GetWord(file, 66);
  if (bytes_per_line < image.width) bytes_per_line = image.width + (image.width & 1);

  const size_t palette_at = file.size() - kPcxPaletteSize;
  if (file[palette_at - 1] != kPcxPaletteMarker) {
    throw std::runtime_error("PCX picture has no 256-colour palette (no 0Ch marker before it)");
  }
  std::copy(file.begin() + palette_at, file.end(), image.palette.begin());

  // The run counter survives line ends: some writers let runs cross them.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const size_t data_end = palette_at - 1;
  size_t in = kPcxHeaderSize;
  zv::PcxRunDecoder runs(c0);
  int run = 0;
  uint8_t value = 0;
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < bytes_per_line; ++x) {
      while (run == 0) {
        if (in >= data_end) {
          if (runs.AwaitingValue()) throw std::runtime_error("PCX picture data ends inside a run");
          throw std::runtime_error("PCX picture data ends in row " + std::to_string(y + 1) + " of " +
                                   std::to_string(image.height));
        }
        zv::PcxRun next = runs.Feed(file[in++]);
        run = next.count;
        value = next.value;
      }
      if (x < image.width) row[x] = value;
      --run;
    }
  }
  return image;
}

namespace {

// zv17's in-article pictures take the colours 160-230 of the page's palette.
constexpr int kBandFirst = 160;
constexpr int kBandColours = 71;

void Note(std::vector<std::string>* warnings, std::string what) {
  if (warnings) warnings->push_back(std::move(what));
}

std::string RowOf(size_t done, const PcxImage& image) {
  return "row " + std::to_string(done / static_cast<size_t>(image.width) + 1) + " of " + std::to_string(image.height);
}

// Runs of the member's pixel data from `in` on fill the picture row after row, as far as the
// data goes; returns the position after the last byte used. A run the last pixel cuts short
// leaves its value byte unused when `keepCutRun` (the full-screen loaders), else consumed.
size_t DecodeMemberPixels(std::span<const uint8_t> member, size_t in, PcxImage& image, uint8_t shift, bool keepCutRun,
                          size_t& done) {
  zv::PcxRunDecoder runs(zv::PcxC0::Pixel);
  done = 0;
  while (done < image.pixels.size() && in < member.size()) {
    const zv::PcxRun run = runs.Feed(member[in]);
    const size_t take = std::min<size_t>(static_cast<size_t>(run.count), image.pixels.size() - done);
    std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(done), take,
                static_cast<uint8_t>(run.value + shift));
    done += take;
    if (take == static_cast<size_t>(run.count) || !keepCutRun) ++in;
  }
  return in;
}

}  // namespace

PcxImage ReadPcxMember(std::span<const uint8_t> member, PictureRole role, std::vector<std::string>* warnings) {
  if (member.size() < kPcxHeaderSize) {
    throw std::runtime_error("not a 256-colour PCX picture: only " + std::to_string(member.size()) + " bytes");
  }
  CheckKind(member);
  const bool inArticle = role == PictureRole::InArticle;
  const int xmin = GetWord(member, 4), ymin = GetWord(member, 6);
  const int xmax = GetWord(member, 8), ymax = GetWord(member, 10);
  PcxImage image;
  switch (role) {
    case PictureRole::InArticle:
      image.width = xmax - xmin + 1;
      image.height = ymax - ymin + 1;
      break;
    case PictureRole::Vga:
      image.width = std::max(xmax - xmin + 1, 1);
      image.width += image.width & 1;
      image.height = ymax - ymin + 1;
      break;
    case PictureRole::FullScreen:
      image.width = xmax + 1 + ((xmax + 1) & 1);
      image.height = ymax + 1;
      break;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > kPcxMaxSide || image.height > kPcxMaxSide) {
    throw std::runtime_error("PCX picture has an implausible size " + std::to_string(image.width) + "x" +
                             std::to_string(image.height));
  }
  // The readers never read the bytes per line, but a writer stores its rows so: when they differ,
  // each row starts where the one before ended and the picture slants.
  const int bytesPerLine = GetWord(member, 66);
  if (bytesPerLine > 0 && bytesPerLine != image.width) {
    Note(warnings, "the reader takes rows of " + std::to_string(image.width) + " pixels where the file's hold " +
                       std::to_string(bytesPerLine) +
                       " bytes (its bytes per line): it shows the picture slanted, as here");
  }
  // The pixel data may run on into the marker and the palette: the readers stop only at the
  // member's end or the picture's last pixel.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  size_t done = 0;
  const size_t in = DecodeMemberPixels(member, kPcxHeaderSize, image, inArticle ? kBandFirst : 0, !inArticle, done);
  const bool cut = done < image.pixels.size();
  if (cut) Note(warnings, "the picture data ends in " + RowOf(done, image) + "; the rest is black");

  if (!inArticle) {
    if (!cut && member.size() - in >= kPcxPaletteSize) {
      std::copy(member.end() - kPcxPaletteSize, member.end(), image.palette.begin());
    } else {
      Note(warnings, "no palette after the picture data (" + std::to_string(cut ? 0 : member.size() - in) + " of " +
                         std::to_string(kPcxPaletteSize) + " bytes): the readers show the whole picture black");
    }
    return image;
  }

  // The marker's place is skipped whatever it holds; the band's colours follow.
  const size_t paletteAt = std::min(in + 1, member.size());
  const size_t bytes = cut ? 0 : std::min<size_t>(member.size() - paletteAt, 3 * kBandColours);
  std::copy_n(member.begin() + static_cast<std::ptrdiff_t>(paletteAt), bytes, image.palette.begin() + 3 * kBandFirst);
  if (bytes < 3 * kBandColours) {
    Note(warnings, "the palette holds " + std::to_string(bytes / 3) + " of the " + std::to_string(kBandColours) +
                       " colours " + std::to_string(kBandFirst) + "-" + std::to_string(kBandFirst + kBandColours - 1) +
                       "; for the others the reader keeps those of the picture it showed before, black here");
  }
  const auto outside = std::count_if(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(done),
                                     [](uint8_t p) { return p < kBandFirst || p >= kBandFirst + kBandColours; });
  if (outside > 0) {
    Note(warnings, std::to_string(outside) + " pixel(s) have values above " + std::to_string(kBandColours - 1) +
                       ", colours outside " + std::to_string(kBandFirst) + "-" +
                       std::to_string(kBandFirst + kBandColours - 1) +
                       ": the reader shows them in its interface's colours, black here");
  }
  return image;
}

std::vector<uint8_t> EncodePng(const PcxImage& image) {
  return zv::EncodePng(zv::PngImage{.width = image.width,
                                    .height = image.height,
                                    .colour = zv::PngColour::Palette,
                                    .pixels = image.pixels,
                                    .palette = image.palette});
}

std::vector<uint8_t> PcxToPng(std::span<const uint8_t> pcx, zv::PcxC0 c0) { return EncodePng(ReadPcx(pcx, c0)); }

}  // namespace zvdat
