// What the season book writes: two plain CSV files and one page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "season/season_book.h"

namespace quillorn::season {

// One CSV field: as it is, or in double quotes (doubled inside) when it holds
// a ",", a double quote, a CR or an LF.
std::string csvField(std::string_view text);

// standings.csv and players.csv: a header and one record per line, every
// record (the last too) ended by CR LF.
std::string standingsCsv(const Season& season);
std::string playersCsv(const Season& season);

// Text for HTML: the five markup characters as entities; valid UTF-8 kept;
// every other byte of 0x80 or more as the Latin-1 character it is, and
// control bytes as their visible pictures (U+2400 onwards).
std::string htmlText(std::string_view text);

// season.html, self-contained: the standings, a chart of each team's points
// per game, each team's season totals, and how many games it counts from
// which of the files.
std::string seasonPage(const Season& season, std::span<const std::string_view> files);

}  // namespace quillorn::season
