// The teams' logos of a league file, for its website: each logo's bytes,
// handed over by the front-end under the path the league file gives
// (relative to the league file's folder), checked to be the PNG or SVG file
// it names before a page is made. The core opens no file: the command line
// reads each from disk, the dialog and the page hand over what they hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"
#include "season/league_file.h"
#include "season/season_core.h"

namespace quillorn::season {

// The largest logo taken: a larger one is refused unread.
inline constexpr std::int64_t largestLogo = std::int64_t{1} << 20;
// Why a logo past largestLogo is refused.
inline constexpr std::string_view logoTooLarge = "a logo is at most 1 MiB";

// A team's logo, checked: the site's copy of it is logos/<the team page's
// name>.png or .svg, never the league's own file name.
struct SiteLogo {
    std::string team;       // the abbreviation
    std::string extension;  // ".png" or ".svg", of its content
    std::string bytes;
};

// Every logo path the league file gives (each once, in the order of its
// teams): the files a front-end is to hand to siteLogos.
std::vector<std::string> logoPaths(const League& league);

// Why the bytes of a logo named path are refused ("" when they are its
// kind's): a .png file is to begin with PNG's signature; a .svg file is to be
// UTF-8 text whose first element is <svg>, with no script in it (no
// <script>, <foreignObject>, on...= event attribute, "javascript:" link or
// <!ENTITY> that could make one), so that the file shows the same opened on
// its own as through the pages' <img>, which never runs one.
std::string logoProblem(std::string_view path, std::string_view bytes);

// The logo of each team of the league that gives one, from files (each
// named by its league-file path, as logoPaths gives them). Fails, path the
// logo's path as the league file gives it, for a logo not among files
// (Kind::Open), larger than largestLogo (TooLarge), or that logoProblem
// refuses (Damaged).
Result<std::vector<SiteLogo>> siteLogos(const League& league, std::span<const BookFile> files);

// The logos of the league file read from leaguePath, for a front-end that
// reads files by path (the command line, the dialog): each logo path read
// from the league file's folder with the core's reader and checked by
// siteLogos. Fails, path the logo's file as read (the league file's folder
// and the logo's path), for one that cannot be read (its reader's failure),
// is larger than largestLogo (TooLarge), or is refused (Damaged).
Result<std::vector<SiteLogo>> readSiteLogos(std::string_view leaguePath, const League& league);

}  // namespace quillorn::season
