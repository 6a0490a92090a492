// The player file: 25 rows of 33 columns for each team.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/game_bytes.h"
#include "stats/injury_flags.h"
#include "stats/slot_table.h"

namespace quillorn {

// Per-team sums taken from the player rows for the team file.
struct TeamTotals {
    int col7Total = 0;   // column 7 of both quarterbacks
    int col18Total = 0;  // column 18 of the twelve offensive players

    friend constexpr bool operator==(const TeamTotals&, const TeamTotals&) = default;
};

// What every row of one team shares.
struct RowContext {
    std::string_view own;
    std::string_view opp;
    int gameNumber = 0;
};

// Each reads its record from the reader's position onwards and appends one row
// to out; the columns of each kind of row are its layout in slot_table.h.
void writeQbRow(ByteReader& reader, std::string& out, std::string_view label, const RowContext& row,
                PlayerStatus status, TeamTotals& totals);
int writeSkillRow(ByteReader& reader, std::string& out, std::string_view label,
                  const RowContext& row, PlayerStatus status, int col18Total);
// side is the defender's byte of the team's side table.
void writeDefenderRow(ByteReader& reader, std::string& out, std::string_view label,
                      const RowContext& row, int side);
// The punter's row, the team's last, has no line end.
void writeKickerAndPunterRows(ByteReader& reader, std::string& out, const RowContext& row);

// All 25 rows of one team from its block and its side table; adds to totals.
void writeTeamPlayerRows(std::span<const GameByte> block, std::span<const GameByte> sideTable,
                         std::string& out, const RowContext& row,
                         const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                         TeamTotals& totals);

// One row's statistics columns 3 to 30 as values, read as the row's layout
// reads them, with the column's bit (columnBit) set in pastEnd for each value
// whose bytes lie past the end of the file (a byte read -1).
struct RowValues {
    std::array<std::int32_t, statColumnCount> stats{};
    std::uint32_t pastEnd = 0;
};

// The values of all 25 rows of one team, as writeTeamPlayerRows writes them.
std::array<RowValues, rosterSlotCount> teamRowValues(std::span<const GameByte> block,
                                                     std::span<const GameByte> sideTable);

}  // namespace quillorn
