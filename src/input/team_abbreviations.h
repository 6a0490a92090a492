#pragma once

#include <string>

#include "input/save_state_reader.h"
#include "input/source_profile.h"

namespace quillorn {

// Each team's abbreviation holds at most this many characters.
inline constexpr int abbreviationLength = 3;

struct TeamAbbreviations {
    std::string team1;
    std::string team2;
};

// Both abbreviations exactly as stored (a line feed included), or AAA and BBB
// when the offsets read no team names.
TeamAbbreviations readTeamAbbreviations(SaveStateReader& reader, const DataOffsets& offsets);

}  // namespace quillorn
