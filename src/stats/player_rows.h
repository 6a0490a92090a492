// The player file: 25 rows of 33 columns for each team.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/save_state_reader.h"
#include "stats/injury_flags.h"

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
// to out; the columns of each kind of row are listed in player_rows.cpp.
void writeQbRow(SaveStateReader& reader, std::string& out, std::string_view label,
                const RowContext& row, PlayerStatus status, TeamTotals& totals);
int writeSkillRow(SaveStateReader& reader, std::string& out, std::string_view label,
                  const RowContext& row, PlayerStatus status, int col18Total);
// Reads the side byte at sideByteOffset, then the record at the position it left.
void writeDefenderRow(SaveStateReader& reader, std::string& out, std::string_view label,
                      const RowContext& row, std::int64_t sideByteOffset);
// The punter's row, the team's last, has no line end.
void writeKickerAndPunterRows(SaveStateReader& reader, std::string& out, const RowContext& row);

// All 25 rows of one team from its block; adds to totals.
void writeTeamPlayerRows(SaveStateReader& reader, std::string& out, std::int64_t blockOffset,
                         std::int64_t sideTableOffset, const RowContext& row,
                         const std::array<PlayerStatus, offensivePlayerCount>& statuses,
                         TeamTotals& totals);

}  // namespace quillorn
