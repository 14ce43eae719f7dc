// Reading an article from the archive into the line store, block by block.
#pragma once
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;
struct Archive;
struct ArticleStore;

// Reads member `name` into the store, its records through the memory guard; a missing member
// or an I/O error runs `shutdown` and ends the program. A member of 0 bytes gives an empty
// store: articleHead null and lineCount 0.
void LoadArticle(Pc& pc, const Archive& archive, const ShutdownHook& shutdown, ArticleStore& store,
                 std::string_view name);

}  // namespace zv
