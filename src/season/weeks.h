// A season by weeks (game numbers): each team's results in week order, its
// streak and its last five, and the week the book is through.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "season/standings.h"

namespace quillorn::season {

struct WeekGame {
    int week = 0;  // the game number
    PlayedGame game;
};

// Each team's results (by index, 0 to teams - 1) in week order; games of one
// week in the order given.
std::vector<std::vector<GameOutcome>> teamOutcomes(int teams, std::span<const WeekGame> games);

// The run of equal results at the end: "W3", "L1", "T1"; empty for no games.
std::string streakOf(std::span<const GameOutcome> outcomes);

// The last five results as wins-losses ("3-2"), with ties when there are any
// ("3-1-1"); empty for no games.
std::string lastFiveOf(std::span<const GameOutcome> outcomes);

// The highest week of the games; 0 for none.
int throughWeek(std::span<const WeekGame> games);

struct WeekOfGames {
    int week = 0;
    std::vector<std::size_t> games;  // indexes into the games, in the order given
};
// The games grouped by week, in week order.
std::vector<WeekOfGames> gamesByWeek(std::span<const WeekGame> games);

}  // namespace quillorn::season
