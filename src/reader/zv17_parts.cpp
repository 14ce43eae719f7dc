#include "reader/zv17_parts.h"

#include "reader/zv17_state.h"

namespace zv {

namespace {

SharedParts SharedPartsOf(Zv17& z) {
  return {.pc = z.pc,
          .display = z.display,
          .cursor = z.cursor,
          .text = z.text,
          .toolbar = z.toolbar,
          .images = z.images,
          .mouse = z.mouse,
          .archive = z.archive,
          .config = z.config,
          .article = z.article,
          .picture = z.picture,
          .workingPalette = z.workingPalette,
          .selectedColour = z.selectedColour,
          .pictureMode = z.pictureMode,
          .shutdown = z.shutdown};
}

}  // namespace

ViewerParts ViewerPartsOf(Zv17& z) {
  return {.shared = SharedPartsOf(z), .content = z.content, .nav = z.nav, .musicState = z.music.state};
}

MenuParts MenuPartsOf(Zv17& z) {
  return {.shared = SharedPartsOf(z), .content = z.content, .nav = z.nav, .music = z.music};
}

// The others through the shared parts: their references are to the state's parts, not to the
// temporary that hands them on.
ExitParts ExitPartsOf(Zv17& z) { return SharedPartsOf(z).Exit(); }
FrameParts FramePartsOf(Zv17& z) { return ViewerPartsOf(z).Frame(); }
InlinePictureParts InlinePicturePartsOf(Zv17& z) { return ViewerPartsOf(z).Pictures(); }

}  // namespace zv
