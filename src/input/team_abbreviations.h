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

// Why two team names make no game: a name empty (or only spaces), a name
// with a byte that is not printable ASCII, or both names the same. The
// season book refuses such a game and an extraction warns of it.
enum class JunkKind { None, Empty, Unprintable, Equal };
struct JunkNames {
    JunkKind kind = JunkKind::None;
    int team = 0;  // the first team found at fault, 1 or 2; 0 for Equal and None
};
JunkNames junkNames(std::string_view team1, std::string_view team2);

// Whether a name is empty or only spaces: the Empty of junkNames.
bool isBlankName(std::string_view name);

}  // namespace quillorn
