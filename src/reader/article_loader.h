// Reading an article from the archive into the line store, block by block.
#pragma once
#include <string_view>

namespace zv {

struct Zv17;

// Reads member `name` into the store (a missing member ends the program). A member of 0 bytes
// gives an empty store: articleHead null and lineCount 0.
void LoadArticle(Zv17& z, std::string_view name);

}  // namespace zv
