// Saving the loaded article as a plain text file "ZV17#<slot>.TXT" in the DOS current
// directory: an 80-column heading, two empty lines, then every line, each ended by CR LF.
#pragma once
#include <cstdint>
#include <string>

namespace zv {

class Pc;
struct ArticleStore;
struct ContentTable;

std::string ExportFileName(uint8_t slot);
// The author, spaces, and the title, 80 characters together (no space when they fill 80).
std::string ExportHeading(std::string_view author, std::string_view title);
// Fails silently: no file when it cannot be created; on a failed write the file keeps the
// lines written before it.
void ExportArticle(Pc& pc, const ContentTable& content, const ArticleStore& article, uint8_t slot);

}  // namespace zv
