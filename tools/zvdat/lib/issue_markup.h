// The markup that the book and the web site share: an article's header and text, pictures,
// the jukebox's song list and the credits. Written so that it is both XHTML and HTML.
#pragma once
#include <functional>
#include <string>

#include "zvdat/lib/issue_document.h"

namespace zvdat {

// The height a picture shows at on a 4:3 screen: 640×400 and 320×200 modes have pixels 1.2
// times as tall as wide; pictures higher than 400 rows come up in 640×480, whose are square.
int DisplayHeight(const DocPicture& p);

// <img> of `p` at `src`, with its alt text and display size; `cls` is its class or empty.
std::string ImageTag(const DocPicture& p, const std::string& src, const std::string& cls);

// The article's header (author and title, as the viewer's header band shows them) and its
// blocks. `imageDir` is prepended to picture file names ("images/").
std::string ArticleMarkup(const DocChapter& c, const std::string& imageDir);

// The songs with their composers; `songLink` gives the sound file of a song, linked and played in
// place, or "" for none.
std::string SongListMarkup(const IssueDocument& doc, const std::function<std::string(const DocSong&)>& songLink);

// Who wrote what, who composed what, the credits pictures and the editors' address.
std::string CreditsMarkup(const IssueDocument& doc, const std::string& imageDir,
                          const std::function<std::string(int chapter)>& chapterLink);

}  // namespace zvdat
