// Text put into XHTML and HTML: every character escaped, nothing from an archive read as markup.
#pragma once
#include <string>
#include <string_view>

namespace zvdat {

// `utf8` with & < > " ' as character references, and the characters XML forbids (NUL and other
// C0 controls but tab and line feed) as spaces.
std::string EscapeMarkup(std::string_view utf8);

}  // namespace zvdat
