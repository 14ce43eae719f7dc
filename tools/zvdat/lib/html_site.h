// The issue as a static web site: the main menu as the index, a page for each menu and each
// article, the pictures as PNG, the jukebox with the songs as WAV files, and the credits.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "zvdat/lib/issue_document.h"

namespace zvdat {

struct SiteOptions {
  bool music = true;  // render the songs into WAV files and link them
  std::function<void(const std::string&)> progress;
};

// Writes the site's files into `dir`, which must exist and be empty.
void WriteSite(const IssueDocument& doc, const std::filesystem::path& dir, const SiteOptions& options);

// The page of the index, a menu, an article: the names that links use.
std::string MenuPage(int menu);
std::string ArticlePage(const DocChapter& c);

}  // namespace zvdat
