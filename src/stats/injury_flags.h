// A team's injury flags: each offensive player's status, and the list of the injured.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/game_bytes.h"

namespace quillorn {

enum class PlayerStatus { Ok, Injured };

constexpr std::string_view statusText(PlayerStatus s) {
    return s == PlayerStatus::Ok ? "OK" : "INJURED";
}

// The twelve offensive positions that carry a status, in flag order.
inline constexpr std::size_t offensivePlayerCount = 12;
inline constexpr std::array<std::string_view, offensivePlayerCount> offensiveLabels = {
    "QB1", "QB2", "RB1", "RB2", "RB3", "RB4", "WR1", "WR2", "WR3", "WR4", "TE1", "TE2"};

// An injury list never exceeds twelve labels joined by "/".
inline constexpr std::size_t injuryListCapacity = 50;

struct TeamInjuries {
    std::array<PlayerStatus, offensivePlayerCount> statuses{};
    // The injured labels in position order joined by "/", or "NONE".
    std::string injuryList;
};

// Reads one team's three flag bytes from flags. A pair of set bits marks a
// player injured; a byte past the end (-1) marks all four of its players.
TeamInjuries decodeInjuryFlags(ByteReader flags);

}  // namespace quillorn
