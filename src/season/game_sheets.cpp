/*
 * Packs the score bytes of a game's team rows and the filled statistics of its 50 player rows into
 * one GameSheet, and unpacks a player row again. The two keep functions find the sheet by gameKey,
 * and each sets its own half, so neither has to come first. The masks and row starts are worked
 * out from isFilledColumn at compile time, and packing and unpacking both go by them.
 */
#include "season/game_sheets.h"

namespace quillorn::season {

void keepTeamSheet(GameSheets& sheets, const TeamGame& game) {
    const TeamRow& first = game.rows[0];
    GameSheet& sheet = sheets.games[gameKey(first.game, first.team, first.opponent)];
    sheet.hasTeam = true;
    // periodBytes holds one team's four periods and then the other's; the sheet wants each team's
    // total after its periods, so places 4 and 9 are left for the totals below.
    for (std::size_t p = 0; p < 4; ++p) {
        sheet.scoreBytes[p] = first.periodBytes[p];
        sheet.scoreBytes[5 + p] = first.periodBytes[4 + p];
    }
    sheet.scoreBytes[4] = first.scoreBytes[0];
    sheet.scoreBytes[9] = first.scoreBytes[1];
}

namespace {

// The filled columns of each slot as columnBit masks, worked out once (a
// slot's layout works its mask out column by column each time it is asked).
constexpr std::array<std::uint32_t, slotCount> filledMasks = [] {
    std::array<std::uint32_t, slotCount> masks{};
    for (int s = 0; s < slotCount; ++s) {
        for (int c = firstStatColumn; c <= lastStatColumn; ++c)
            masks[static_cast<std::size_t>(s)] |= isFilledColumn(s, c) ? columnBit(c) : 0;
    }
    return masks;
}();

// Where each row's values begin among a sheet's values: the filled columns of
// the rows before it.
constexpr std::array<std::size_t, playerRowsPerGame + 1> rowStarts = [] {
    std::array<std::size_t, playerRowsPerGame + 1> starts{};
    for (int r = 0; r < playerRowsPerGame; ++r) {
        std::size_t filled = 0;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c)
            filled += isFilledColumn(r % slotCount, c) ? 1 : 0;
        // A running sum: if the first two rows filled 3 and 5 columns, the starts would be 0, 3
        // and 8. The extra last entry is the length of a whole game's values.
        starts[static_cast<std::size_t>(r) + 1] = starts[static_cast<std::size_t>(r)] + filled;
    }
    return starts;
}();

std::uint32_t filledOf(int row) {
    return filledMasks[static_cast<std::size_t>(row % slotCount)];
}

}  // namespace

void keepPlayerSheet(GameSheets& sheets, const PlayerGame& game) {
    const PlayerRow& first = game.rows[0];
    GameSheet& sheet = sheets.games[gameKey(first.game, first.own, first.opp)];
    sheet.hasPlayer = true;
    // A game kept a second time replaces its values and bits instead of adding to them.
    sheet.values.clear();
    sheet.values.reserve(rowStarts.back());
    sheet.injured = 0;
    sheet.ended = 0;
    for (int r = 0; r < playerRowsPerGame; ++r) {
        const PlayerRow& row = game.rows[static_cast<std::size_t>(r)];
        const std::uint32_t filled = filledOf(r);
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (filled & columnBit(c))
                sheet.values.push_back(row.stats[static_cast<std::size_t>(c - firstStatColumn)]);
        }
        if (row.injured) sheet.injured |= std::uint64_t{1} << r;
        if (row.pastEnd != 0) sheet.ended |= std::uint64_t{1} << r;
    }
    sheet.values.shrink_to_fit();
}

std::array<std::int32_t, statCount> sheetRow(const GameSheet& sheet, int row) {
    std::array<std::int32_t, statCount> stats{};
    std::size_t at = rowStarts[static_cast<std::size_t>(row)];
    // A sheet without player rows has no values; the row then comes back as zeros instead of being
    // read past the end.
    if (rowStarts[static_cast<std::size_t>(row) + 1] > sheet.values.size()) return stats;
    const std::uint32_t filled = filledOf(row);
    for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
        if (filled & columnBit(c))
            stats[static_cast<std::size_t>(c - firstStatColumn)] = sheet.values[at++];
    }
    return stats;
}

}  // namespace quillorn::season
