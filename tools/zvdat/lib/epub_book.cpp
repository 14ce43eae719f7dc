/*
 * Assembles an issue into an EPUB 3 archive in memory. BuildEpub adds pages and pictures to the
 * zip through small helpers that record each one in the manifest, and pages in the spine too, so
 * the package document can only be written once they are done. The order of the page calls is the
 * book's reading order: cover, contents, articles, music, credits. Links to articles and the
 * article files themselves both take their names from ChapterFile, which keeps them in step.
 */
#include "zvdat/lib/epub_book.h"

#include <cstdio>

#include "zvdat/lib/issue_markup.h"
#include "zvdat/lib/markup.h"
#include "zvdat/lib/zip_writer.h"

namespace zvdat {
namespace {

constexpr const char* kStyle = R"(body { margin: 0 4%; line-height: 1.45; }
h1, h2 { font-family: monospace; }
h2 { font-size: 1.1em; margin: 1.2em 0 0.5em; }
.viewer-header { display: flex; flex-wrap: wrap; justify-content: space-between; align-items: baseline;
  border-bottom: 2px solid #a00064; margin-bottom: 1em; }
.viewer-header .author { font-family: monospace; font-weight: bold; margin: 0 1em 0 0; }
.viewer-header h1 { font-size: 1.3em; margin: 0.3em 0; text-align: right; }
p { margin: 0 0 0.8em 0; text-align: left; }
pre { font-family: monospace; font-size: 0.85em; white-space: pre-wrap; margin: 0 0 0.8em 0; }
img { max-width: 100%; height: auto; }
img.float-left { float: left; max-width: 50%; margin: 0.2em 1em 0.5em 0; }
img.float-right { float: right; max-width: 50%; margin: 0.2em 0 0.5em 1em; }
img.centre { display: block; clear: both; margin: 0.6em auto; }
figure { margin: 0.5em 0; }
figure.centre { text-align: center; clear: both; }
.cover { text-align: center; margin: 0; }
nav ol { list-style: none; padding-left: 1.2em; }
ol.songs { padding-left: 2em; }
.composer { font-style: italic; }
)";

// Only the title is escaped here; body must already be finished markup. The css path is relative
// to the page's own place, so pages under text/ pass one that starts with "../".
std::string Page(const std::string& title, const std::string& css, const std::string& body) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
      "xml:lang=\"hu\" lang=\"hu\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
      EscapeMarkup(title) + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" + css +
      "\"/>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
  return out;
}

// The name comes from the slot, not the position in doc.chapters, so slots must differ between
// chapters: two with the same slot would share a file name and a manifest id.
std::string ChapterFile(const DocChapter& c) { return "text/cikk" + std::to_string(c.slot) + ".xhtml"; }

// A node with a chapter index becomes a link and its children are not visited; a negative index
// makes a plain caption with the children in a list nested inside its item. Depth affects only the
// indentation: a list at depth 0 has its items at two spaces and a nested list at four.
void TocItems(const IssueDocument& doc, const std::vector<TocNode>& nodes, std::string& out, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "<ol>\n";
  for (const TocNode& n : nodes) {
    if (n.chapter >= 0) {
      out += indent + "  <li><a href=\"" + ChapterFile(doc.chapters[n.chapter]) + "\">" + EscapeMarkup(n.caption) +
             "</a></li>\n";
    } else {
      out += indent + "  <li><span>" + EscapeMarkup(n.caption) + "</span>\n";
      TocItems(doc, n.children, out, depth + 2);
      out += indent + "  </li>\n";
    }
  }
  out += indent + "</ol>\n";
}

// 64-bit FNV-1a with the seed mixed into the starting value; seed 0 gives the plain hash. The
// multiplication is meant to wrap around at 64 bits.
uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t seed) {
  uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
  return h;
}

}  // namespace

// The identifier depends on the bytes alone, so the same input gives the same book identity on
// each build. Two differently seeded hashes supply the 128 bits.
std::string BookIdentifier(std::span<const uint8_t> bytes) {
  uint64_t a = Fnv1a(bytes, 0), b = Fnv1a(bytes, 0x5a56);
  // Overwrites the top digit of the third printed group: low bits 0xABCD become 0x5BCD. The next
  // line sets the top two bits of b to 10, so a fourth group of ffff is printed as bfff.
  a = (a & ~0xF000ULL) | 0x5000ULL;                         // version 5
  b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return text;
}

Bytes BuildEpub(const IssueDocument& doc, const EpubMetadata& meta) {
  ZipWriter zip;
  // The EPUB container format wants this entry first and uncompressed, so nothing may be added to
  // the zip before it.
  zip.Add("mimetype", std::string_view("application/epub+zip"), ZipWriter::Method::Store);
  zip.Add("META-INF/container.xml",
          std::string_view(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
              "<rootfiles><rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/>"
              "</rootfiles>\n</container>\n"));

  std::string manifest, spine;
  // The href is relative to the EPUB folder, where package.opf lies. The values go into the
  // attributes unescaped, so they must hold no quotes or ampersands.
  auto item = [&](const std::string& id, const std::string& href, const std::string& type,
                  const std::string& props = "") {
    manifest += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" + type + "\"" +
                (props.empty() ? "" : " properties=\"" + props + "\"") + "/>\n";
  };
  auto page = [&](const std::string& id, const std::string& href, const std::string& xhtml,
                  const std::string& props = "") {
    item(id, href, "application/xhtml+xml", props);
    spine += "<itemref idref=\"" + id + "\"/>\n";
    zip.Add("EPUB/" + href, xhtml);
  };
  // The id is the file name up to its first dot, so cimlap.png becomes img-cimlap. Pictures need
  // distinct names before the dot, or their ids would collide in the manifest.
  auto image = [&](const DocPicture& p, const std::string& props = "") {
    std::string id = "img-" + p.file.substr(0, p.file.find('.'));
    item(id, "images/" + p.file, "image/png", props);
    zip.Add("EPUB/images/" + p.file, p.png, ZipWriter::Method::Store);  // PNG is deflated already
  };

  item("style", "style.css", "text/css");
  zip.Add("EPUB/style.css", std::string_view(kStyle));
  if (!doc.cover.png.empty()) {
    image(doc.cover, "cover-image");
    page("cover", "cover.xhtml",
         Page(doc.title, "style.css",
              "<section epub:type=\"cover\" class=\"cover\">\n" + ImageTag(doc.cover, "images/" + doc.cover.file, "") +
                  "\n</section>\n"));
  }

  std::string nav = "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Tartalom</h1>\n";
  TocItems(doc, doc.toc, nav, 0);
  // TocItems closes the outermost list last, even for an empty contents tree, so the last closing
  // tag is that list's and the two fixed pages become its final top-level entries.
  nav.insert(nav.rfind("</ol>"),
             "<li><a href=\"zenegep.xhtml\">Wurlitzer, azaz a zenék</a></li>\n"
             "<li><a href=\"keszitok.xhtml\">Készítők</a></li>\n");
  nav += "</nav>\n";
  page("nav", "nav.xhtml", Page("Tartalom", "style.css", nav), "nav");

  for (const DocChapter& c : doc.chapters) {
    for (const DocPicture& p : c.pictures) image(p);
    page("cikk" + std::to_string(c.slot), ChapterFile(c),
         Page(c.title, "../style.css",
              "<section epub:type=\"chapter\">\n" + ArticleMarkup(c, "../images/") + "</section>\n"));
  }
  page("zenegep", "zenegep.xhtml",
       Page("Wurlitzer", "style.css",
            "<section epub:type=\"appendix\">\n<h1>Wurlitzer, azaz a zenék</h1>\n"
            "<p>A lap tíz dala, ahogy a zenegép sorolja őket, szerzőjükkel.</p>\n" +
                SongListMarkup(doc, [](const DocSong&) { return std::string(); }) + "</section>\n"));
  // The credits page lies directly in the EPUB folder, so paths from ChapterFile serve as links
  // without a "../".
  for (const DocPicture& p : doc.creditPictures) image(p);
  page("keszitok", "keszitok.xhtml",
       Page("Készítők", "style.css",
            "<section epub:type=\"credits\">\n<h1>Készítők</h1>\n" +
                CreditsMarkup(doc, "images/", [&](int i) { return ChapterFile(doc.chapters[i]); }) + "</section>\n"));

  // The cover entry names the id img-cimlap outright, which matches the manifest only while the
  // cover picture's file is called cimlap before its first dot.
  std::string opf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" xml:lang=\"hu\">\n"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:identifier id=\"uid\">" +
      EscapeMarkup(meta.identifier) +
      "</dc:identifier>\n"
      "<dc:title id=\"title\">" +
      EscapeMarkup(doc.title) +
      "</dc:title>\n"
      "<dc:language>hu</dc:language>\n"
      "<dc:publisher>Zentravolia</dc:publisher>\n"
      "<dc:creator>A Zentravolia szerkesztősége</dc:creator>\n"
      "<meta property=\"dcterms:modified\">" +
      EscapeMarkup(meta.modified) +
      "</meta>\n"
      "<meta property=\"belongs-to-collection\" id=\"series\">Zentravolia</meta>\n"
      "<meta refines=\"#series\" property=\"collection-type\">series</meta>\n"
      "<meta refines=\"#series\" property=\"group-position\">" +
      std::to_string(doc.issueNumber) + "</meta>\n" +
      (doc.cover.png.empty() ? "" : "<meta name=\"cover\" content=\"img-cimlap\"/>\n") + "</metadata>\n<manifest>\n" +
      manifest + "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n";
  zip.Add("EPUB/package.opf", opf);
  return zip.Finish();
}

}  // namespace zvdat
