// A league's standings and its tie-breakers, over plain records: each team's
// record overall, in its division and conference, and against each other
// team, so that ranking a group of teams reads a few numbers of each.
//
// Teams are ranked by these steps, in order:
//   1. win percentage, a tie counting half (a team with no games last);
//   2. win percentage in the games among the tied teams (when each of them
//      played at least one of the others);
//   3. division win percentage, when all tied teams share a division;
//   4. conference win percentage, when all share a conference;
//   5. point difference; 6. points for; 7. abbreviation.
// When a step separates a group of three or more, the teams still tied start
// again at step 2 among themselves. A team with no games at a step 3 or 4
// counts as .500 there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillorn::season {

// Where a team stands in its league: indexes of its conference and division
// (-1: none).
struct TeamPlace {
    int conference = -1;
    int division = -1;
};

enum class GameOutcome : std::uint8_t { Won, Lost, Tied };  // team 1's

struct PlayedGame {
    int team1 = 0;  // indexes into the table's teams
    int team2 = 0;
    int points1 = 0;
    int points2 = 0;
    GameOutcome outcome = GameOutcome::Tied;
};

// Win percentages are kept as half-points (two for a win, one for a tie) and
// games, and compared exactly.
struct TeamRecord {
    int games = 0;
    int wins = 0;
    int losses = 0;
    int ties = 0;
    int halfPoints = 0;
    int divisionGames = 0;
    int divisionHalfPoints = 0;
    int conferenceGames = 0;
    int conferenceHalfPoints = 0;
    std::int64_t pointsFor = 0;
    std::int64_t pointsAgainst = 0;
};

struct StandingsTable {
    std::vector<std::string> names;  // abbreviations (step 7)
    std::vector<TeamPlace> places;
    std::vector<TeamRecord> records;
    // [i * teams + j]: what team i took from its games with team j.
    std::vector<std::int32_t> meetingHalfPoints;
    std::vector<std::int32_t> meetingGames;
    int teams() const { return static_cast<int>(names.size()); }
};

StandingsTable makeTable(std::vector<std::string> names, std::vector<TeamPlace> places);
// Adds a game to both teams' records (sign -1 takes it back out).
void countGame(StandingsTable& table, const PlayedGame& game, int sign = 1);

// How a tie at steps 5 to 7 is broken for one team: while games are still to
// be played their points are not known, so the team in question loses (or
// wins) every tie it is in there; any other tie is broken by the points as
// they stand.
enum class Favour : std::uint8_t { None, Loses, Wins };
struct TieRule {
    int team = -1;
    Favour favour = Favour::None;
};

// Orders teams (indexes into table) best first. reachedPoints, when given
// (one entry a team), is set to 1 for every team of a tie that reached step 5.
// Only the first needed places are sure: a tie at step 1 wholly past them is
// left in any order.
void rankTeams(const StandingsTable& table, std::vector<int>& teams, TieRule rule = {},
               std::vector<std::uint8_t>* reachedPoints = nullptr,
               std::size_t needed = static_cast<std::size_t>(-1));

// Whether a's win percentage (half-points over games) is above, equal to or
// below b's: 1, 0 or -1.
int comparePercentages(int halfA, int gamesA, int halfB, int gamesB);

}  // namespace quillorn::season
