#include "season/game_sheets.h"

namespace quillorn::season {

void keepTeamSheet(GameSheets& sheets, const TeamGame& game) {
    const TeamRow& first = game.rows[0];
    GameSheet& sheet = sheets.games[gameKey(first.game, first.team, first.opponent)];
    sheet.hasTeam = true;
    for (std::size_t p = 0; p < 4; ++p) {
        sheet.scoreBytes[p] = first.periodBytes[p];
        sheet.scoreBytes[5 + p] = first.periodBytes[4 + p];
    }
    sheet.scoreBytes[4] = first.scoreBytes[0];
    sheet.scoreBytes[9] = first.scoreBytes[1];
}

void keepPlayerSheet(GameSheets& sheets, const PlayerGame& game) {
    const PlayerRow& first = game.rows[0];
    GameSheet& sheet = sheets.games[gameKey(first.game, first.own, first.opp)];
    sheet.hasPlayer = true;
    sheet.values.clear();
    sheet.injured = 0;
    sheet.ended = 0;
    for (int r = 0; r < playerRowsPerGame; ++r) {
        const PlayerRow& row = game.rows[static_cast<std::size_t>(r)];
        const int slot = r % slotCount;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (isFilledColumn(slot, c))
                sheet.values.push_back(row.stats[static_cast<std::size_t>(c - firstStatColumn)]);
        }
        if (row.injured) sheet.injured |= std::uint64_t{1} << r;
        if (row.pastEnd != 0) sheet.ended |= std::uint64_t{1} << r;
    }
    sheet.values.shrink_to_fit();
}

std::array<std::int32_t, statCount> sheetRow(const GameSheet& sheet, int row) {
    std::array<std::int32_t, statCount> stats{};
    std::size_t at = 0;
    for (int r = 0; r <= row && at <= sheet.values.size(); ++r) {
        const int slot = r % slotCount;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (!isFilledColumn(slot, c)) continue;
            if (r == row && at < sheet.values.size())
                stats[static_cast<std::size_t>(c - firstStatColumn)] = sheet.values[at];
            ++at;
        }
    }
    return stats;
}

}  // namespace quillorn::season
