// The issue as an EPUB 3 book: a cover, the menus as the table of contents, a chapter per
// article, the jukebox's songs and the credits.
#pragma once
#include <string>

#include "zvdat/lib/issue_document.h"

namespace zvdat {

struct EpubMetadata {
  std::string identifier;  // dc:identifier, e.g. "urn:uuid:..."
  std::string modified;    // dcterms:modified, CCYY-MM-DDThh:mm:ssZ
};

// The book's bytes: a ZIP whose first entry is the stored "mimetype".
Bytes BuildEpub(const IssueDocument& doc, const EpubMetadata& meta);

// A name-based identifier for a book made from `bytes` (the archive): urn:uuid: and a
// version-5-shaped UUID from a hash of them, so the same archive gives the same book.
std::string BookIdentifier(std::span<const uint8_t> bytes);

}  // namespace zvdat
