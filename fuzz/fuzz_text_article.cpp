// ZV17B's article viewer on a member of any bytes: loaded, paged through to the end and back,
// its picture shown, then left. The first byte picks the line the viewer starts on.
#include <memory>

#include "content/text_content.h"
#include "fuzz_support.h"
#include "textreader/text_reader.h"
#include "textreader/text_viewer.h"

namespace {

// The command line carries the start line.
void Entry(zv::Pc& pc, const std::vector<std::string>& commandLine) {
  auto r = std::make_unique<zv::TextReader>(pc);
  if (zv::OpenArchive(pc, r->archive) != zv::ArchiveStatus::Ok) return;
  zv::BuildTextContentTable(r->content);
  r->settings.vgaMode = 1;
  pc.video.BiosSetMode(3);
  zv::OpenArticle(zv::TextViewerPartsOf(*r), "CUCC.DAT", 1, true, std::stoi(commandLine.at(0)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Split in = zvfuzz::SplitHead(data, size);
  zvfuzz::PutArchive({{"CUCC.DAT", zvfuzz::Span(in.data, in.size)}, {"17.PCX", zvfuzz::SmallPcx()}});
  zvfuzz::Run(Entry,
              "key PgDn 3\nkey End\nkey Down\nkey Up\nkey Ctrl-F1\nkey Home\nkey k\nwait 20\nkey Space\n"
              "key p\nkey Esc\n",
              false, {std::to_string(in.head * 129 + 1)});
  return 0;
}
