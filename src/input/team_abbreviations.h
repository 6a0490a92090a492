// The two teams' abbreviations as a save state holds them, or the placeholders AAA and BBB.
#pragma once

#include <string>
#include <string_view>

#include "input/save_state.h"

namespace quillorn {

// Each team's abbreviation holds at most this many characters.
inline constexpr int abbreviationLength = 3;

struct TeamAbbreviations {
    std::string team1;
    std::string team2;
};

// Both abbreviations exactly as stored (a line feed included), or AAA and BBB
// when the state's offsets read no team names.
TeamAbbreviations readTeamAbbreviations(const SaveState& state);

}  // namespace quillorn
