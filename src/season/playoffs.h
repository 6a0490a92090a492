// The playoff picture of each conference from the games counted so far, and
// each team's mark from every way the games still to play can end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "season/standings.h"

namespace quillorn::season {

// The league's shape over a table's team indexes.
struct PlayoffShape {
    std::vector<std::vector<int>> divisions;            // the teams of each division
    std::vector<std::vector<int>> conferenceDivisions;  // the divisions of each conference
    // The teams of each conference; a league without divisions is one
    // conference of all its teams, with no divisions.
    std::vector<std::vector<int>> conferences;
    int playoffTeams = 0;  // seeds per conference
};

struct ConferencePicture {
    std::vector<int> seeds;  // best first: the division winners, then the wild cards
    int winners = 0;         // how many of the seeds won their divisions
};

// Each division's teams in the order of its rank.
std::vector<std::vector<int>> divisionRanks(const StandingsTable& table, const PlayoffShape& shape,
                                            TieRule rule = {});

// The seeds of each conference: its division winners first, ordered among
// themselves by the tie-breakers, then its best other teams.
std::vector<ConferencePicture> playoffPicture(const StandingsTable& table,
                                              const PlayoffShape& shape, TieRule rule = {});

struct GameToPlay {
    int team1 = 0;
    int team2 = 0;
};

enum class Mark : std::uint8_t {
    None,
    Division,    // y: clinched its division
    Playoff,     // x: clinched a playoff spot
    Eliminated,  // e: out of the playoffs
};
char markLetter(Mark mark);  // 'y', 'x', 'e' or 0

// Exact marks (every outcome tried) for at most this many games to play.
inline constexpr std::size_t exactMarksUpTo = 16;

struct PlayoffMarks {
    std::vector<Mark> marks;  // by team index; None for teams of no conference
    bool exact = true;        // false: more games to play than exactMarksUpTo, by wins alone
};

// Each team's mark, from the table of the games counted and the games still
// to play. Up to exactMarksUpTo games, every win/loss outcome of them (ties
// left out) is tried: y when the team wins its division in every one, x when
// it is seeded in every one, e when it is seeded in none; in each, the team
// in question loses every tie it is in at steps 5 to 7 (for y and x) or wins
// every one (for e). With more games to play, by wins alone: y and x when
// the team's worst record passes enough teams' best, e when enough teams'
// worst passes its best.
PlayoffMarks playoffMarks(const StandingsTable& counted, const PlayoffShape& shape,
                          std::span<const GameToPlay> toPlay);

}  // namespace quillorn::season
