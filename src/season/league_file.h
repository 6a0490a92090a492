// A league's own file (TOML): its name, divisions and conferences, playoff
// seeds, roster names, column names, schedule and the results it enters,
// read into a plain League. Every key is optional.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/failure.h"
#include "season/season_rows.h"

namespace quillorn::season {

struct LeagueDivision {
    std::string name;
    std::vector<std::string> teams;  // abbreviations, as the game shows them
};

struct LeagueConference {
    std::string name;  // empty for the one conference of top-level [[division]]s
    std::vector<LeagueDivision> divisions;
};

struct LeagueTeam {
    std::string abbreviation;
    std::string name;                              // empty: none given
    std::array<std::string, slotCount> players{};  // by slot (slotLabels); empty: none
    std::string color;  // a CSS hex colour, "#003594" or "#039"; empty: none given
    // Its logo: a PNG or SVG file, its path relative to the league file's
    // folder (logoPathProblem's rule); empty: none given.
    std::string logo;
};

struct LeagueWeek {
    int number = 0;  // the game number its games are played under
    std::vector<std::array<std::string, 2>> games;
};

// A result the league enters itself: a lost save state, a forfeit, a correction.
struct LeagueResult {
    int week = 0;
    std::array<std::string, 2> teams;
    std::array<int, 2> points{};
    std::string note;
};

struct League {
    std::string name;    // the book's title
    std::string season;  // shown beside the name
    // Seeds per conference (or for the league when it has none); 0: none.
    int playoffTeams = 0;
    std::vector<LeagueTeam> teams;  // by abbreviation
    // None: one table. Top-level [[division]]s make one unnamed conference.
    std::vector<LeagueConference> conferences;
    // Names of the player file's columns 3 to 30 (index column - 3); empty: not renamed.
    std::array<std::string, statCount> labels{};
    std::vector<LeagueWeek> weeks;  // in week order
    std::vector<LeagueResult> results;
};

// The largest league file taken: a larger one is refused unread.
inline constexpr std::int64_t largestLeagueFile = std::int64_t{1} << 20;
// Why a league file past largestLeagueFile is refused.
inline constexpr std::string_view leagueTooLarge = "a league file is at most 1 MiB";

// Why a team's color is refused ("" when it is a CSS hex colour: "#" and 3 or
// 6 hexadecimal digits).
std::string colorProblem(std::string_view color);

// Why a logo's path is refused ("" when it is safe): it is to be relative to
// the league file's folder and stay inside it (no "/" first, no "." or ".."
// part, no empty part, no backslash or colon, as a Windows path or drive
// would have), and name a .png or .svg file.
std::string logoPathProblem(std::string_view path);

// The kind of logo a path names by its ending, in any case: ".png", ".svg",
// or "" for neither (a path that is only the ending names neither).
std::string_view logoKind(std::string_view path);

// Parses a league file's text. Fails (Kind::Damaged, the reason beginning
// "line L, column C: ") on text that is no TOML, a key the book does not know,
// a value of the wrong type, a team in two divisions, [[conference]] beside a
// top-level [[division]], a playoff_teams larger than a conference, a week
// given twice or naming a team twice, a [[result]] naming a team of no
// division when divisions are given, a team's color that colorProblem
// refuses and a logo's path that logoPathProblem refuses. path names the
// file in TOML's own messages only.
Result<League> parseLeague(std::string_view text, std::string_view path = {});

// The league file at path, read whole through the core's reader (at most
// largestLeagueFile bytes) and parsed; the reader's failure, or parseLeague's.
Result<League> readLeagueFile(const std::string& path);

// The league's entry of a team, or none.
const LeagueTeam* leagueTeam(const League& league, std::string_view abbreviation);

}  // namespace quillorn::season
