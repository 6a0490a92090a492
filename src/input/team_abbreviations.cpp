/*
 * Takes both abbreviations from the state's name bytes, the second starting 32 bytes in, or gives
 * placeholders when no names are read.
 */
#include "input/team_abbreviations.h"

namespace quillorn {

TeamAbbreviations readTeamAbbreviations(const SaveState& state) {
    if (!readsTeamNames(state.offsets)) return {"AAA", "BBB"};
    const std::span<const GameByte> names(state.teamNames);
    return {ByteReader(names).readText(abbreviationLength + 1),
            ByteReader(names.subspan(secondTeamNameDistance)).readText(abbreviationLength + 1)};
}

}  // namespace quillorn
