/*
 * Collects the members of an issue's archive and checks them against the compiled content table.
 * CollectIssue reads the generated members into a map by name, measures the pictures among them
 * and flows the article sources around their pictures. Then it reports sources that no menu opens,
 * packs the generated members left over, and last compares the result with RequiredMembers. Broken
 * rules, warnings and missing names are gathered in the result, so one run can report many of
 * them; a member directory that cannot be opened, or text that cannot be encoded, throws instead.
 */
#include "zvdat/lib/issue_build.h"

#include <algorithm>
#include <map>
#include <set>

#include "content/content_table.h"
#include "content/text_content.h"
#include "formats/pcx.h"
#include "music/amd_module.h"
#include "zvdat/lib/article_memory.h"
#include "zvdat/lib/article_source.h"
#include "zvdat/lib/flow_check.h"

namespace zvdat {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Members required whatever the content table says; RequiredMembers adds those that the table
// names. A name put here is reported as missing until the issue supplies it.
constexpr const char* kFixedMembers[] = {
    "ZVTHINGS.DAT", "ZVCHARS0.DAT", "ZVCHARS1.DAT", "ZVCHARS2.DAT", "ZVCHARS3.DAT", "ZVCHARS4.DAT",
    "ZVCHARS5.DAT", "ZV17_1.PCX",   "ZV17LG12.PCX", "U6.PCX",       "ZV17KIS.PCX",  "ZV17320.PCX",
    "SCROLL2.PCX",  "SCROLL3.PCX",  "KAKUKK2.AMD",  "AIRSTRIK.AMD", "DANGERM.AMD",  "SHINY.AMD",
    "TREMORS.AMD",  "MURDERIC.AMD", "ORKEMBER.AMD", "SHELTER.AMD",  "WVGLIDER.AMD", "NEOINTRO.AMD",
};

// Said of every file of the issue that nothing opens: adding a file is not enough.
constexpr const char* kCompiledMenus = "(the menus are compiled into the readers)";

// The largest song the jukebox can load: while it plays, zv17 has the least room for an article.
uint32_t LargestSongBytes(const std::map<std::string, Bytes>& files) {
  // Stays 0 when the issue has no song, which CheckArticleLength takes as no music. Songs of
  // 40,000 and 70,000 bytes give 65,535, since the longer one counts only up to the cap.
  uint32_t largest = 0;
  for (std::string_view song : zv::kSongMembers) {
    auto it = files.find(std::string(song));
    if (it == files.end()) continue;
    // The player keeps at most the module's first 65,535 bytes.
    largest = std::max(largest, std::min<uint32_t>(static_cast<uint32_t>(it->second.size()), zv::amd::kMaxModuleBytes));
  }
  return largest;
}

// A warning for each reader that cannot hold the article, with its limit and its own ending.
void CheckArticleLength(const std::string& file, size_t lines, const std::vector<PictureSize>& pictures,
                        uint32_t songBytes, std::vector<std::string>& warnings) {
  const std::string heap = std::to_string(kDefaultHeapBytes / 1024) + " KB";
  // zv17's limit depends on the article's pictures and the song, zv17b's on neither, so an article
  // can earn one warning, both or none. An article of exactly the limit passes.
  const int zv17 = Zv17MostLines(pictures, songBytes);
  if (static_cast<int>(lines) > zv17) {
    std::string with =
        songBytes ? "while its largest song (" + std::to_string(songBytes) + " bytes) plays" : "without music";
    warnings.push_back(file + ": " + std::to_string(lines) + " lines, too long for zv17: at its default " + heap +
                       " it holds " + std::to_string(zv17) + " lines of this article " + with +
                       ", and ends with \"Nincs elég memória a ZV biztonságos futtatásához.\"");
  }
  const int zv17b = Zv17bMostLines();
  if (static_cast<int>(lines) > zv17b)
    warnings.push_back(file + ": " + std::to_string(lines) + " lines, too long for zv17b: at its default " + heap +
                       " it holds " + std::to_string(zv17b) + " lines, and ends with \"Runtime error 203.\"");
}

bool IsArticleKind(zv::EntryKind kind) {
  return kind == zv::EntryKind::Article || kind == zv::EntryKind::ArticleNoExport;
}

}  // namespace

std::vector<std::string> RequiredMembers() {
  std::vector<std::string> names(std::begin(kFixedMembers), std::end(kFixedMembers));
  zv::ContentTable table;
  zv::BuildContentTable(table);
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (IsArticleKind(e.kind) || e.kind == zv::EntryKind::Picture || e.kind == zv::EntryKind::PictureSequence)
      names.push_back(e.target.str());
  }
  for (int n = 1; n <= zv::kPictures; ++n) {
    // Slot 0 marks an unused record. A used record 5 asks for 5.PCX, and for 5NAGY.PCX too when it
    // is marked large.
    if (table.pictureTable[n].slot == 0) continue;
    names.push_back(std::to_string(n) + ".PCX");
    if (table.pictureTable[n].large) names.push_back(std::to_string(n) + "NAGY.PCX");
  }
  std::set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& n : names)
    if (seen.insert(n).second) unique.push_back(n);
  return unique;
}

IssueBuild CollectIssue(const std::filesystem::path& issueDir, const std::vector<std::filesystem::path>& memberDirs) {
  IssueBuild build;
  std::map<std::string, Bytes> files;                    // generated members by name
  std::map<std::string, std::filesystem::path> origins;  // and where each was read
  for (const auto& dir : memberDirs) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string name = Upper(entry.path().filename().string());
      // Twelve characters are eight, a dot and three, as in ZVTHINGS.DAT; longer names are passed
      // over without a warning. The name is already in capitals here, so .part is caught as well.
      if (name.size() > 12 || name.find(".PART") != std::string::npos) continue;
      // When two directories hold the same name, the later one in memberDirs wins. origins changes
      // along with files, so that a warning names the file whose bytes were kept.
      files[name] = ReadFile(entry.path());
      origins[name] = entry.path();
    }
    if (ec) throw std::runtime_error("cannot read " + dir.string() + ": " + ec.message());
  }

  zv::ContentTable table;
  zv::BuildContentTable(table);
  std::set<std::string> packed;
  // The first data given under a name wins and later data is dropped. An article flowed from its
  // source therefore takes precedence over a generated member of the same name, which is offered
  // only in the last pass.
  auto add = [&](const std::string& name, Bytes data) {
    if (packed.insert(name).second) build.members.push_back({name, std::move(data)});
  };

  // Pictures first: their sizes drive the flow of the articles they sit in.
  std::map<int, std::vector<PictureBox>> boxes;   // article slot -> pictures
  std::map<int, std::vector<PictureSize>> sizes;  // the same, as the readers' memory sees them
  for (int n = 1; n <= zv::kPictures; ++n) {
    const zv::PictureRecord& r = table.pictureTable[n];
    if (r.slot == 0) continue;
    std::string name = std::to_string(n) + ".PCX";
    auto it = files.find(name);
    // Not reported here: the name turns up in missing at the end, and the article is flowed as if
    // the picture were not there.
    if (it == files.end()) continue;
    PcxImage image;
    try {
      image = ReadPcx(it->second);
    } catch (const std::exception& e) {
      build.problems.push_back(name + ": " + e.what());
      continue;
    }
    // Rounds up to whole strips of 16 pixels: a height of 32 gives 2 strips, and 33 gives (33 +
    // 15) / 16 = 3.
    int strips = (image.height + 15) / 16;
    if (strips != r.height)
      build.problems.push_back(name + ": " + std::to_string(image.height) + " pixels high is " +
                               std::to_string(strips) + " strips, but its record says " + std::to_string(r.height));
    if (image.width > 320 || image.height > 208)
      build.problems.push_back(name + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " is larger than 320x208");
    if (r.x + image.width > 640)
      build.problems.push_back(name + ": x " + std::to_string(r.x) + " + width " + std::to_string(image.width) +
                               " passes 640");
    if (image.width % 2 != 0) build.problems.push_back(name + ": width " + std::to_string(image.width) + " is odd");
    int most = 0;
    for (uint8_t p : image.pixels) most = std::max<int>(most, p);
    if (most > 70)
      build.problems.push_back(name + ": uses colour " + std::to_string(most) + ", more than the 71 colours 0-70");
    // Added even when a rule above was broken, so the article is still flowed and checked with
    // this picture. The box takes its height from the record, in strips, while sizes takes the
    // image's own pixels.
    boxes[r.slot].push_back({r.first, r.height, r.x, image.width, n});
    sizes[r.slot].push_back({image.width, image.height});
  }

  // Has to be measured before the last pass, which moves the contents out of files.
  const uint32_t songBytes = LargestSongBytes(files);
  std::set<std::filesystem::path> sources;  // the article sources a menu opens

  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (!IsArticleKind(e.kind)) continue;
    std::string member = e.target.str();
    // If two slots open one member, it is flowed once, around the pictures of the first slot.
    if (packed.count(member)) continue;
    std::string stem = member.substr(0, member.rfind('.'));
    std::filesystem::path source = issueDir / "articles" / (stem + ".txt");
    if (!std::filesystem::exists(source)) continue;
    sources.insert(source.filename());
    Bytes text = ReadFile(source);
    std::vector<std::string> lines =
        FlowArticle(ZozLines(std::string(text.begin(), text.end()), source.string()), boxes[s]);
    for (const std::string& fault : EmptyBandsBesidePictures(lines, boxes[s]))
      build.problems.push_back(source.filename().string() + ": " + fault);
    CheckArticleLength("articles/" + source.filename().string(), lines.size(), sizes[s], songBytes, build.warnings);
    add(member, StoredArticle(lines));
  }

  std::error_code ec;
  std::vector<std::filesystem::path> strays;
  for (const auto& entry : std::filesystem::directory_iterator(issueDir / "articles", ec))
    if (entry.is_regular_file() && !sources.count(entry.path().filename())) strays.push_back(entry.path().filename());
  std::sort(strays.begin(), strays.end());
  std::set<std::string> articleMembers;
  for (int s = 1; s <= zv::kSlots; ++s)
    if (IsArticleKind(table.slots[s].kind)) articleMembers.insert(table.slots[s].target.str());
  for (const auto& name : strays) {
    // A source whose name differs only in case from one a menu opens is that article misnamed.
    std::string member = Upper(name.stem().string()) + ".DAT";
    // For example, abc.txt gives ABC.DAT; if a menu opens that member, the warning asks for the
    // name ABC.txt instead of saying that no menu opens the file.
    if (Upper(name.extension().string()) == ".TXT" && articleMembers.count(member))
      build.warnings.push_back("articles/" + name.string() + ": not packed: the menus open " + member +
                               " from articles/" + member.substr(0, member.size() - 4) + ".txt, a name in this case");
    else
      build.warnings.push_back("articles/" + name.string() + ": no menu opens it, so it is not packed " +
                               kCompiledMenus);
  }

  const std::vector<std::string> required = RequiredMembers();
  const std::set<std::string> opened(required.begin(), required.end());
  // The map hands names over in sorted order, so the archive holds the flowed articles first, in
  // slot order, and then the rest by name. Members already packed from a source are passed over by
  // add.
  for (auto& [name, data] : files) {
    if (!opened.count(name) && !packed.count(name))
      build.warnings.push_back(origins[name].string() + ": packed as " + name + ", but no menu or table opens it " +
                               kCompiledMenus);
    add(name, std::move(data));
  }

  for (const std::string& name : required)
    if (!packed.count(name)) build.missing.push_back(name);
  return build;
}

}  // namespace zvdat
