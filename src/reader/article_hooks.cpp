/*
 * Loads an article, runs the viewer on it, then shows the cursor again and frees the lines and
 * picture before returning to the caller.
 */
#include "reader/article_hooks.h"

#include "reader/article_store.h"
#include "reader/inline_picture.h"
#include "reader/viewer.h"
#include "reader/zv17_state.h"

namespace zv {

void ShowArticle(Zv17& z, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine) {
  LoadArticle(z, target);
  ViewArticle(z, exportAllowed, slot, static_cast<int16_t>(startLine));
  ShowCursor(z.pc, z.display, z.cursor);
  FreeArticle(z);
  FreeInlinePicture(z);
}

}  // namespace zv
