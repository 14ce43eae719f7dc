/*
 * Turns an issue document that is already read into a folder of static HTML pages, a stylesheet,
 * PNG pictures and, when asked for, WAV songs. WriteSite hands over to a short-lived Site, whose
 * Write runs the steps in a fixed order: stylesheet, menus, articles, jukebox, credits. The menus
 * have to come before the articles, because walking them fills the map that tells an article which
 * menu to lead back to. Page wraps each body in the same frame and Put stores it, while MenuPage
 * and ArticlePage supply the names for the files and for the links to them.
 */
#include "zvdat/lib/html_site.h"

#include <cstdio>
#include <map>

#include "formats/file_io.h"
#include "formats/wav.h"
#include "pc/opl2/opl2.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/issue_markup.h"
#include "zvdat/lib/markup.h"

namespace zvdat {
namespace {

// The magazine's default colours (the reader's settings: background 10,0,10, highlight 40,0,25,
// header 60,50,20, text 20,35,55 on the 0-63 scale) and its 8×16 screen font's look.
constexpr const char* kStyle =
    R"(:root { --bg: #280028; --bar: #a00064; --head: #f0c850; --text: #7fb0f0; --link: #f0c850; }
* { box-sizing: border-box; }
html { background: var(--bg); color: var(--text); }
body { margin: 0 auto; max-width: 46em; padding: 0 1em 2em; font: 1.05em/1.5 "DejaVu Sans", "Verdana", sans-serif; }
h1, h2, .menu a, .author, .site-nav, .skip { font-family: "Terminus", "DejaVu Sans Mono", "Consolas", monospace; }
h1, h2 { color: var(--head); }
h2 { font-size: 1.15em; margin: 1.4em 0 0.6em; }
a { color: var(--link); }
a:focus-visible, a:hover { outline: 3px solid var(--head); outline-offset: 2px; background: var(--bar); color: #fff; }
.skip { position: absolute; left: -999em; }
.skip:focus { left: 1em; top: 1em; background: var(--bar); color: #fff; padding: 0.3em 0.6em; }
.site-nav { border-bottom: 2px solid var(--bar); padding: 0.6em 0; display: flex; flex-wrap: wrap; gap: 0.4em 1.2em; }
.site-nav a { text-decoration: none; }
.viewer-header { display: flex; flex-wrap: wrap; justify-content: space-between; align-items: baseline; gap: 0 1em;
  border-bottom: 2px solid var(--bar); margin: 0.5em 0 1em; }
.viewer-header .author { color: var(--head); font-weight: bold; margin: 0; }
.viewer-header h1 { font-size: 1.35em; margin: 0.3em 0; text-align: right; }
p { margin: 0 0 0.9em; }
pre { font-family: "DejaVu Sans Mono", monospace; font-size: 0.85em; white-space: pre-wrap; overflow-wrap: anywhere; }
img { max-width: 100%; height: auto; image-rendering: pixelated; }
img.float-left { float: left; max-width: 50%; margin: 0.3em 1em 0.6em 0; }
img.float-right { float: right; max-width: 50%; margin: 0.3em 0 0.6em 1em; }
img.centre { display: block; clear: both; margin: 0.6em auto; }
figure { margin: 0.6em 0; }
figure.centre { text-align: center; clear: both; }
.menu { list-style: none; padding: 0; text-align: center; }
.menu li { margin: 0.35em 0; }
.menu a { display: inline-block; padding: 0.15em 0.8em; text-decoration: none; }
.section > a::after { content: " \2026"; }
.pager { clear: both; display: flex; justify-content: space-between; gap: 1em; border-top: 2px solid var(--bar); padding-top: 0.6em; margin-top: 1.5em; }
.pager a[rel=next] { margin-left: auto; text-align: right; }
.composer { font-style: italic; }
.songs audio { display: block; width: 100%; max-width: 22em; margin: 0.2em 0 0.6em; }
dt { color: var(--head); margin-top: 0.5em; }
@media (max-width: 30em) { img.float-left, img.float-right { float: none; display: block; max-width: 100%; margin: 0.5em auto; } }
)";

// Both end in a slash because they serve as a link prefix in the markup as well as a path under
// the site's folder. Write and Jukebox create the folders by their literal names, so a change here
// has to be made there too.
constexpr const char* kImageDir = "kepek/";
constexpr const char* kMusicDir = "zene/";

// Only the title is escaped here; nav and main go in as they are, so callers must pass finished
// markup. The skip link works through the id of the main element, and the stylesheet link assumes
// that the page lies directly in the site's folder.
std::string Page(const std::string& title, const std::string& nav, const std::string& main) {
  return "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\"zvdat html\">\n<title>" +
         EscapeMarkup(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"stilus.css\">\n</head>\n<body>\n"
         "<a class=\"skip\" href=\"#tartalom\">Ugrás a tartalomra</a>\n"
         "<nav class=\"site-nav\" aria-label=\"A lap\">\n" +
         nav + "</nav>\n<main id=\"tartalom\">\n" + main + "</main>\n</body>\n</html>\n";
}

// Escapes href and text, so callers pass plain text and must not escape it first. rel goes in
// unescaped and is left out when empty.
std::string Link(const std::string& href, const std::string& text, const std::string& rel = "") {
  return "<a href=\"" + EscapeMarkup(href) + "\"" + (rel.empty() ? "" : " rel=\"" + rel + "\"") + ">" +
         EscapeMarkup(text) + "</a>";
}

std::string SongFile(const DocSong& s) {
  char name[16];
  std::snprintf(name, sizeof name, "dal%02d.wav", s.number);
  return name;
}

class Site {
 public:
  Site(const IssueDocument& doc, const std::filesystem::path& dir, const SiteOptions& options)
      : doc_(doc), dir_(dir), options_(options) {}

  void Write() {
    // The cover is written while the main menu's page is made, so the picture folder must exist
    // before Menus runs.
    std::filesystem::create_directory(dir_ / "kepek");
    Put("stilus.css", kStyle);
    Menus(1, "", 0, doc_.toc);
    for (size_t i = 0; i < doc_.chapters.size(); ++i) Article(i);
    Jukebox();
    Credits();
  }

 private:
  void Put(const std::string& name, std::string_view text) {
    WriteFileAtomic(dir_ / name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  void Image(const DocPicture& p) { WriteFileAtomic(dir_ / kImageDir / p.file, p.png); }

  std::string CommonNav() const {
    return Link("index.html", "Főmenü") + "\n" + Link("zenegep.html", "Wurlitzer") + "\n" +
           Link("keszitok.html", "Készítők") + "\n";
  }

  // Menu m's page and those of its submenus; a menu's "Vissza" leads to its parent.
  void Menus(int m, const std::string& caption, int parent, const std::vector<TocNode>& rows) {
    // Submenu pages are written during the walk, before the page of the menu that lists them. If
    // menu 1 has a row for menu 4, this calls Menus(4, caption, 1, children), which writes
    // menu4.html with a way back to index.html, and then goes on with its own rows.
    std::string list = "<ul class=\"menu\">\n";
    for (const TocNode& n : rows) {
      if (n.chapter >= 0) {
        list += "<li>" + Link(ArticlePage(doc_.chapters[n.chapter]), n.caption) + "</li>\n";
        menuOf_[n.chapter] = m;
      } else {
        list += "<li class=\"section\">" + Link(MenuPage(n.menu), n.caption) + "</li>\n";
        Menus(n.menu, n.caption, m, n.children);
      }
    }
    // The jukebox and the credits are not rows of the table of contents, so the main menu adds
    // them by hand. It has no parent; the other menus get the way back instead.
    if (m == 1) {
      list += "<li class=\"section\">" + Link("zenegep.html", "Wurlitzer, azaz a zenék") + "</li>\n";
      list += "<li class=\"section\">" + Link("keszitok.html", "Készítők") + "</li>\n";
    } else {
      list += "<li>" + Link(MenuPage(parent), "Vissza", "up") + "</li>\n";
    }
    list += "</ul>\n";
    std::string main;
    if (m == 1) {
      main = "<h1>" + EscapeMarkup(doc_.title) + "</h1>\n";
      if (!doc_.cover.png.empty()) {
        Image(doc_.cover);
        main += "<figure class=\"centre\">" + ImageTag(doc_.cover, kImageDir + doc_.cover.file, "") + "</figure>\n";
      }
    } else {
      main = "<h1>" + EscapeMarkup(caption) + "</h1>\n";
    }
    Put(MenuPage(m), Page(m == 1 ? doc_.title : caption + " – " + doc_.title, CommonNav(), main + list));
  }

  void Article(size_t i) {
    const DocChapter& c = doc_.chapters[i];
    if (options_.progress) options_.progress("page " + ArticlePage(c));
    for (const DocPicture& p : c.pictures) Image(p);
    // A chapter that no menu listed falls back to the main menu. Asking count first matters: the
    // bare lookup would add an entry of 0 and link to menu0.html.
    int menu = menuOf_.count(static_cast<int>(i)) ? menuOf_[static_cast<int>(i)] : 1;
    std::string nav = CommonNav() + Link(MenuPage(menu), "Vissza a rovathoz", "up") + "\n";
    std::string pager = "<nav class=\"pager\" aria-label=\"Lapozás\">\n";
    // Neighbours follow the order of doc_.chapters, across the borders of menus. The first chapter
    // gets no link back and the last none forward: of three chapters, only i = 1 has both.
    if (i > 0) pager += Link(ArticlePage(doc_.chapters[i - 1]), "‹ " + doc_.chapters[i - 1].title, "prev") + "\n";
    if (i + 1 < doc_.chapters.size())
      pager += Link(ArticlePage(doc_.chapters[i + 1]), doc_.chapters[i + 1].title + " ›", "next") + "\n";
    pager += "</nav>\n";
    Put(ArticlePage(c),
        Page(c.title + " – " + doc_.title, nav, "<article>\n" + ArticleMarkup(c, kImageDir) + "</article>\n" + pager));
  }

  void Jukebox() {
    bool music = options_.music;
    if (music) std::filesystem::create_directory(dir_ / "zene");
    for (const DocSong& s : doc_.songs) {
      // The same test decides further down whether a song gets a file name for its link. The two
      // must agree, or the list would point at a WAV that was never written.
      if (!music || s.module.empty()) continue;
      if (options_.progress) options_.progress("song " + s.member);
      zv::WavFileWriter wav((dir_ / kMusicDir / SongFile(s)).string(), zv::opl2::kSampleRate);
      AmdRenderObserver once;
      // Rendering ends when the song returns to a position it has played, so a looping module is
      // heard once through instead of filling the whole time limit.
      once.stopAtWrap = true;
      RenderAmd(
          s.module, kLongestSongSeconds, [&](std::span<const int16_t> samples) { wav.Append(samples); }, once);
      wav.Commit();
    }
    std::string main = "<h1>Wurlitzer, azaz a zenék</h1>\n<p>A lap tíz dala, ahogy a zenegép sorolja őket.";
    main += music ? " Mindegyik egyszer szól végig, ugyanazzal a lejátszóval és AdLib-hanggal, amellyel az olvasó "
                    "játssza.</p>\n"
                  : "</p>\n";
    main += SongListMarkup(doc_, [&](const DocSong& s) {
      return music && !s.module.empty() ? std::string(kMusicDir) + SongFile(s) : std::string();
    });
    Put("zenegep.html", Page("Wurlitzer – " + doc_.title, CommonNav(), main));
  }

  void Credits() {
    for (const DocPicture& p : doc_.creditPictures) Image(p);
    std::string main =
        "<h1>Készítők</h1>\n" + CreditsMarkup(doc_, kImageDir, [&](int i) { return ArticlePage(doc_.chapters[i]); });
    Put("keszitok.html", Page("Készítők – " + doc_.title, CommonNav(), main));
  }

  // A song that never comes back to a position it played is cut here.
  static constexpr double kLongestSongSeconds = 300;

  const IssueDocument& doc_;
  std::filesystem::path dir_;
  const SiteOptions& options_;
  std::map<int, int> menuOf_;  // chapter -> menu whose page lists it
};

}  // namespace

std::string MenuPage(int menu) { return menu == 1 ? "index.html" : "menu" + std::to_string(menu) + ".html"; }
// Named by the slot in the content table and not by the place among the chapters, so the article
// in slot 12 stays cikk12.html even when an earlier one is left out.
std::string ArticlePage(const DocChapter& c) { return "cikk" + std::to_string(c.slot) + ".html"; }

void WriteSite(const IssueDocument& doc, const std::filesystem::path& dir, const SiteOptions& options) {
  Site(doc, dir, options).Write();
}

}  // namespace zvdat
