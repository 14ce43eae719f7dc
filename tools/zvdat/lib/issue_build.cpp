/*
 * Collects the members of an issue's archive and checks them against the compiled content table.
 * CollectIssue loads the generated files into a map, measures the pictures, flows the article
 * sources around them, and then adds the files that are left. The pictures must be measured before
 * the articles, whose line breaks depend on the boxes. Broken picture rules and absent members are
 * gathered in the result, so that one run reports many of them, while an unreadable directory
 * throws.
 */
#include "zvdat/lib/issue_build.h"

#include <algorithm>
#include <map>
#include <set>

#include "content/content_table.h"
#include "content/text_content.h"
#include "formats/pcx.h"
#include "zvdat/lib/article_source.h"
#include "zvdat/lib/flow_check.h"

namespace zvdat {
namespace {

// The cast matters: toupper is undefined for negative values, which a plain char can hold. Upper
// case lets files match the table's names whatever their case on disk.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Asked for by RequiredMembers whatever the content table holds.
constexpr const char* kFixedMembers[] = {
    "ZVTHINGS.DAT", "ZVCHARS0.DAT", "ZVCHARS1.DAT", "ZVCHARS2.DAT", "ZVCHARS3.DAT", "ZVCHARS4.DAT",
    "ZVCHARS5.DAT", "ZV17_1.PCX",   "ZV17LG12.PCX", "U6.PCX",       "ZV17KIS.PCX",  "ZV17320.PCX",
    "SCROLL2.PCX",  "SCROLL3.PCX",  "KAKUKK2.AMD",  "AIRSTRIK.AMD", "DANGERM.AMD",  "SHINY.AMD",
    "TREMORS.AMD",  "MURDERIC.AMD", "ORKEMBER.AMD", "SHELTER.AMD",  "WVGLIDER.AMD", "NEOINTRO.AMD",
};

bool IsArticleKind(uint8_t kind) {
  return kind == static_cast<uint8_t>(zv::EntryKind::Article) || kind == static_cast<uint8_t>(zv::EntryKind::ArticleNoExport);
}

}  // namespace

std::vector<std::string> RequiredMembers() {
  std::vector<std::string> names(std::begin(kFixedMembers), std::end(kFixedMembers));
  zv::ContentTable table;
  zv::BuildContentTable(table);
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (IsArticleKind(e.kind) || e.kind == static_cast<uint8_t>(zv::EntryKind::Picture) ||
        e.kind == static_cast<uint8_t>(zv::EntryKind::PictureSequence))
      names.push_back(e.target.str());
  }
  for (int n = 1; n <= zv::kPictures; ++n) {
    // Slot 0 marks an unused picture number. A used number 20 needs 20.PCX, and 20NAGY.PCX too
    // when its record is marked large.
    if (table.pictureTable[n].slot == 0) continue;
    names.push_back(std::to_string(n) + ".PCX");
    if (table.pictureTable[n].large) names.push_back(std::to_string(n) + "NAGY.PCX");
  }
  // Slots can share a target, so repeats are dropped; the set only tests, and the vector keeps the
  // order of first appearance.
  std::set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& n : names)
    if (seen.insert(n).second) unique.push_back(n);
  return unique;
}

IssueBuild CollectIssue(const std::filesystem::path& issueDir, const std::vector<std::filesystem::path>& memberDirs) {
  IssueBuild build;
  std::map<std::string, Bytes> files;  // generated members by name
  for (const auto& dir : memberDirs) {
    std::error_code ec;
    // If the directory cannot be opened, the iterator equals the end and the loop does not run;
    // the check after it then throws.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string name = Upper(entry.path().filename().string());
      // Twelve characters is the longest 8.3 name: eight, a dot and three.
      if (name.size() > 12 || name.find(".PART") != std::string::npos) continue;
      // A file in a later directory replaces one of the same name from an earlier directory.
      files[name] = ReadFile(entry.path());
    }
    if (ec) throw std::runtime_error("cannot read " + dir.string() + ": " + ec.message());
  }

  zv::ContentTable table;
  zv::BuildContentTable(table);
  std::set<std::string> packed;
  // The first data added under a name wins, and the order of the calls is the archive's order.
  auto add = [&](const std::string& name, Bytes data) {
    if (packed.insert(name).second) build.members.push_back({name, std::move(data)});
  };

  // Pictures first: their sizes drive the flow of the articles they sit in.
  std::map<int, std::vector<PictureBox>> boxes;  // article slot -> pictures
  for (int n = 1; n <= zv::kPictures; ++n) {
    const zv::PictureRecord& r = table.pictureTable[n];
    if (r.slot == 0) continue;
    std::string name = std::to_string(n) + ".PCX";
    auto it = files.find(name);
    // Not a problem entry: an absent picture turns up in build.missing at the end.
    if (it == files.end()) continue;
    PcxImage image;
    try {
      image = ReadPcx(it->second);
    } catch (const std::exception& e) {
      build.problems.push_back(name + ": " + e.what());
      continue;
    }
    // Rounds up to strips of 16 pixels: 32 pixels make 2 strips, 33 make 3.
    int strips = (image.height + 15) / 16;
    if (strips != r.height)
      build.problems.push_back(name + ": " + std::to_string(image.height) + " pixels high is " + std::to_string(strips) +
                               " strips, but its record says " + std::to_string(r.height));
    if (image.width > 320 || image.height > 208)
      build.problems.push_back(name + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " is larger than 320x208");
    if (r.x + image.width > 640)
      build.problems.push_back(name + ": x " + std::to_string(r.x) + " + width " + std::to_string(image.width) + " passes 640");
    if (image.width % 2 != 0) build.problems.push_back(name + ": width " + std::to_string(image.width) + " is odd");
    int most = 0;
    for (uint8_t p : image.pixels) most = std::max<int>(most, p);
    if (most > 70) build.problems.push_back(name + ": uses colour " + std::to_string(most) + ", more than the 71 colours 0-70");
    // Recorded even when a check above failed, so the article is still flowed and its own faults
    // are reported too. The height is the record's, in strips; the width is the image's, in
    // pixels.
    boxes[r.slot].push_back({r.first, r.height, r.x, image.width, n});
  }

  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (!IsArticleKind(e.kind)) continue;
    std::string member = e.target.str();
    // When two slots name the same member, the first one with a source decides the flow.
    if (packed.count(member)) continue;
    std::string stem = member.substr(0, member.rfind('.'));
    std::filesystem::path source = issueDir / "articles" / (stem + ".txt");
    // Without a source, a generated file of the same name can still supply the member below.
    if (!std::filesystem::exists(source)) continue;
    Bytes text = ReadFile(source);
    std::vector<std::string> lines = FlowArticle(ZozLines(std::string(text.begin(), text.end()), source.string()), boxes[s]);
    for (const std::string& fault : EmptyBandsBesidePictures(lines, boxes[s]))
      build.problems.push_back(source.filename().string() + ": " + fault);
    add(member, StoredArticle(lines));
  }
  // Adds the rest in name order, after the articles. A generated file whose name an article
  // already took is dropped here.
  for (auto& [name, data] : files) add(name, std::move(data));

  for (const std::string& name : RequiredMembers())
    if (!packed.count(name)) build.missing.push_back(name);
  return build;
}

}  // namespace zvdat
