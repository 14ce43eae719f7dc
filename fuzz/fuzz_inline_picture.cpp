// ZV17's in-article pictures (LoadInlinePicture) on a member of any bytes: decoded into strips
// for the picture record the first byte picks, drawn at every top line they meet, freed.
#include <memory>

#include "fuzz_support.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"

namespace {

void Entry(zv::Pc& pc, const std::vector<std::string>& commandLine) {
  auto z = std::make_unique<zv::Zv17>(pc);
  if (zv::OpenArchive(pc, z->archive) != zv::ArchiveStatus::Ok) return;
  zv::BuildContentTable(z->content);
  z->shutdown = [] {};
  if (zv::VesaSetMode(pc, z->display, 0x100, true) != 0) __builtin_trap();
  size_t before = pc.heap.BlocksInUse();
  auto n = static_cast<uint8_t>(std::stoi(commandLine.at(0)));
  zv::LoadInlinePicture(zv::InlinePicturePartsOf(*z), n);
  const zv::InlinePicture& pic = z->picture;
  if (pic.stripCount > zv::kMaxStrips || pic.width > zv::kMaxPictureWidth) __builtin_trap();
  for (int top = pic.firstLine - 16; top <= pic.firstLine + pic.stripCount; top += 5)
    zv::DrawPictureStrips(z->pc, z->display, z->picture, static_cast<int16_t>(top));
  zv::FreeInlinePicture(z->pc, z->picture);
  if (pc.heap.BlocksInUse() != before) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Split in = zvfuzz::SplitHead(data, size);
  int n = in.head % zv::kPictures + 1;
  zvfuzz::PutArchive({{std::to_string(n) + ".PCX", zvfuzz::Span(in.data, in.size)}});
  zvfuzz::Run(Entry, "", false, {std::to_string(n)});
  return 0;
}
