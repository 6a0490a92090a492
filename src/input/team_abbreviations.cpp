#include "input/team_abbreviations.h"

namespace quillorn {

TeamAbbreviations readTeamAbbreviations(const SaveState& state) {
    if (!readsTeamNames(state.offsets)) return {"AAA", "BBB"};
    const std::span<const GameByte> names(state.teamNames);
    return {ByteReader(names).readText(abbreviationLength + 1),
            ByteReader(names.subspan(secondTeamNameDistance)).readText(abbreviationLength + 1)};
}

bool isBlankName(std::string_view name) {
    return name.find_first_not_of(' ') == std::string_view::npos;
}

JunkNames junkNames(std::string_view team1, std::string_view team2) {
    const std::string_view names[] = {team1, team2};
    for (int t = 0; t < 2; ++t) {
        const std::string_view name = names[t];
        if (isBlankName(name)) return {JunkKind::Empty, t + 1};
        for (const char c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                return {JunkKind::Unprintable, t + 1};
        }
    }
    if (team1 == team2) return {JunkKind::Equal, 0};
    return {};
}

}  // namespace quillorn
