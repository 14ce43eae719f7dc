/*
 * Copies the issue's compiled rows into tables indexed by slot, menu and picture number, skipping
 * numbers outside each table. MenuNumber turns a row's target text into a menu number.
 */
#include "content/content_table.h"

namespace zv {

void BuildContentTable(ContentTable& table) {
  table = ContentTable{};
  for (const IssueEntry& e : IssueEntries()) {
    if (e.slot < 1 || e.slot > kSlots) continue;
    ContentEntry& slot = table.slots[e.slot];
    slot.caption = e.caption;
    slot.kind = e.kind;
    slot.target = e.target;
    slot.menu = e.menu;
    slot.author = e.author;
    slot.title = e.title;
  }
  for (int s = 1; s <= kSlots; ++s) {
    ContentEntry& slot = table.slots[s];
    // The caption is cut to 39 characters because that is all a title holds.
    bool article = slot.kind == EntryKind::Article || slot.kind == EntryKind::ArticleNoExport;
    if (article && slot.title.empty()) slot.title = slot.caption.view().substr(0, 39);
  }
  // The default comes first, so a menu without a parent row falls back to menu 1.
  table.menuParent.fill(1);
  for (const IssueParent& p : IssueParents())
    if (p.menu >= 1 && p.menu <= kMenus) table.menuParent[p.menu] = p.parent;
  table.menuSelection.fill(1);
  for (const IssuePicture& p : IssuePictures())
    if (p.number >= 1 && p.number <= kPictures) table.pictureTable[p.number] = p.record;
}

uint8_t MenuNumber(std::string_view target) {
  size_t i = 0;
  while (i < target.size() && target[i] == ' ') ++i;
  unsigned value = 0;
  for (; i < target.size() && target[i] >= '0' && target[i] <= '9'; ++i)
    value = (value * 10 + static_cast<unsigned>(target[i] - '0')) & 0xFFFF;
  // Only the low byte is kept: " 5" gives 5, while "300" gives 44.
  return static_cast<uint8_t>(value);
}

}  // namespace zv
