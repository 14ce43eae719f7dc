// A complete but small issue for the targets that run a whole program: every member either
// reader asks for, each a few bytes of sound content, so a run gets everywhere quickly and the
// fuzzed part is the only thing that can go wrong.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "content/content_table.h"
#include "content/text_content.h"
#include "fuzz_support.h"
#include "reader/startup.h"

namespace zvfuzz {

// ZVTHINGS.DAT in its fixed size: a palette ramp, then images of one colour each.
inline zvdat::Bytes SmallThings() {
  zvdat::Bytes b(zv::kThingsBytes, 0);
  for (int i = 0; i < 768; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(i / 3 % 64);
  for (size_t i = 768; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i / 1093 % 200 + 20);
  return b;
}

inline std::vector<zvdat::Member> BuildSmallIssue() {
  std::vector<zvdat::Member> members;
  std::set<std::string> names;
  auto add = [&](const std::string& name, zvdat::Bytes bytes) {
    if (name.empty() || name.size() > 12 || !names.insert(name).second) return;
    members.push_back({name, std::move(bytes)});
  };
  for (int n = 0; n <= 5; ++n) add("ZVCHARS" + std::to_string(n) + ".DAT", zvdat::Bytes(4096, 0x3C));
  for (const char* title : {"ZV17_1.PCX", "ZV17LG12.PCX", "U6.PCX"}) add(title, SmallPcx(32, 20));
  add("ZVTHINGS.DAT", SmallThings());
  zvdat::Bytes article =
      zvdat::StoredArticle({"Els\x94"
                            " sor",
                            "",
                            "Harmadik sor, hosszabb, mint a t\x94"
                            "bbi."});
  zv::ContentTable table;
  zv::BuildContentTable(table);
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    using K = zv::EntryKind;
    if (e.kind == K::Article || e.kind == K::ArticleNoExport) add(e.target.str(), article);
    if (e.kind == K::Picture || e.kind == K::PictureSequence) add(e.target.str(), SmallPcx());
  }
  for (int n = 1; n <= zv::kPictures; ++n) {
    add(std::to_string(n) + ".PCX", SmallPcx(40, 32));
    add(std::to_string(n) + "NAGY.PCX", SmallPcx());
  }
  zv::TextContentTable text;
  zv::BuildTextContentTable(text);
  for (int e = 1; e <= 100; ++e) {
    const zv::TextContentEntry& t = text.entries[e];
    using K = zv::TextEntryKind;
    if (t.kind == K::Article || t.kind == K::ArticleNoExport) add(t.target.str(), article);
    if (t.kind == K::ArticleWithSuffix) add(t.target.str() + "1", article);
    if (t.kind == K::Picture || t.kind == K::PictureSequence) add(t.target.str(), SmallPcx());
  }
  add("SCROLL2.PCX", SmallPcx());
  add("SCROLL3.PCX", SmallPcx());
  return members;
}

inline const std::vector<zvdat::Member>& SmallIssue() {
  static const std::vector<zvdat::Member> issue = BuildSmallIssue();
  return issue;
}

// The small issue with `name` replaced by (or added as) `bytes`.
inline std::vector<zvdat::Member> SmallIssueWith(const std::vector<zvdat::Member>& replaced) {
  std::vector<zvdat::Member> members;
  for (const zvdat::Member& m : SmallIssue()) {
    bool swapped = false;
    for (const zvdat::Member& r : replaced) swapped = swapped || r.name == m.name;
    if (!swapped) members.push_back(m);
  }
  members.insert(members.end(), replaced.begin(), replaced.end());
  return members;
}

}  // namespace zvfuzz
