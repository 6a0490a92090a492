// A team's injury flags: each offensive player's status, and the list of the injured.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/game_bytes.h"
#include "stats/slot_table.h"

namespace quillorn {

enum class PlayerStatus { Ok, Injured };

constexpr std::string_view statusText(PlayerStatus s) {
    return s == PlayerStatus::Ok ? "OK" : "INJURED";
}

// The positions that carry a status, offensivePlayerCount of them in flag
// order, are the slot table's first (offensiveLabels).

// An injury list never exceeds every offensive label joined by "/".
inline constexpr std::size_t injuryListCapacity = 50;
static_assert([] {
    std::size_t length = 0;
    for (const std::string_view label : offensiveLabels) length += label.size() + 1;
    return length - 1;
}() <= injuryListCapacity);

struct TeamInjuries {
    std::array<PlayerStatus, offensivePlayerCount> statuses{};
    // The injured labels in position order joined by "/", or "NONE".
    std::string injuryList;
};

// Reads one team's three flag bytes from flags. A pair of set bits marks a
// player injured; a byte past the end (-1) marks all four of its players.
TeamInjuries decodeInjuryFlags(ByteReader flags);

}  // namespace quillorn
