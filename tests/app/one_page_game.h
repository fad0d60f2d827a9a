#pragma once
// A game made by a test: a project whose one page, index.cmml, holds the given resources.
#include <filesystem>
#include <string>

#include "player_run.h"

namespace pelka::app::testing {

// Writes default.pelkaprj and index.cmml into `folder` (made when missing); `resources` are the
// tags inside the page's usr list.
inline void WriteOnePageGame(const std::filesystem::path& folder, const std::string& resources) {
  std::filesystem::create_directories(folder);
  WriteFile(folder / "default.pelkaprj",
            "<resourcelist name>\n <resourcelist name=\"pages\">\n"
            "  <page name=\"$page_index\" src=\"index.cmml\"/>\n </resourcelist>\n"
            "</resourcelist>\n");
  WriteFile(folder / "index.cmml",
            "<resourcelist name=\"usr\">\n" + resources + "</resourcelist>\n");
}

}  // namespace pelka::app::testing
