/*
 * Fills one game's team and player rows straight from the save state; the rendered files' text is
 * used only for the two hashes. Team 1 comes first in both row sets, and each row names its own
 * team and its opponent.
 */
#include "season/state_games.h"

#include <algorithm>

#include "team/team_rows.h"

namespace quillorn::season {

void stateGames(const SaveState& state, const Game& game, TeamGame& teamGame,
                PlayerGame& playerGame) {
    const TeamAbbreviations& teams = game.teams;
    const int number = game.number.gameNumber;
    GameFiles files = renderFiles(state, game, PlayerFile::Written);

    const std::array<int, 2> totals = {state.score[4], state.score[9]};
    const ResultFlags flags = resultFlags(totals[0], totals[1]);
    for (std::size_t t = 0; t < 2; ++t) {
        TeamRow& row = teamGame.rows[t];
        row.team = t == 0 ? teams.team1 : teams.team2;
        row.opponent = t == 0 ? teams.team2 : teams.team1;
        row.game = number;
        // A row lists its own score first: totals[t] is its own and totals[1 - t] the other
        // team's, so the two rows mirror each other.
        row.scoreBytes = {totals[t], totals[1 - t]};
        row.pointsFor = pointsOfScore(totals[t]);
        row.pointsAgainst = pointsOfScore(totals[1 - t]);
        // The flags are told from team 1's side, so team 2 wins exactly when teamLoss is set.
        row.win = t == 0 ? flags.teamWin : flags.teamLoss;
        row.loss = t == 0 ? flags.teamLoss : flags.teamWin;
        row.tie = flags.gameTie;
    }
    teamGame.hash = hashOfLines(files.team());
    teamGame.count = 0;

    const PlayerValues values = playerValues(state);
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            // Team 2's rows start at slotCount, right after all of team 1's.
            PlayerRow& row = playerGame.rows[t * slotCount + slot];
            const RowValues& from = values.rows[t][slot];
            row.own = t == 0 ? teams.team1 : teams.team2;
            row.opp = t == 0 ? teams.team2 : teams.team1;
            row.slot = static_cast<int>(slot);
            row.game = number;
            std::copy(from.stats.begin(), from.stats.end(), row.stats.begin());
            row.pastEnd = from.pastEnd;
            // Slots from offensivePlayerCount up carry no status: the bound is tested before
            // statuses is indexed, and their rows are never injured.
            row.injured =
                slot < offensivePlayerCount && values.statuses[t][slot] == PlayerStatus::Injured;
        }
    }
    playerGame.hash = hashOfLines(files.player());
    playerGame.count = 0;
}

}  // namespace quillorn::season
