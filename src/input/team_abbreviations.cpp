#include "input/team_abbreviations.h"

namespace quillorn {

TeamAbbreviations readTeamAbbreviations(SaveStateReader& reader, const DataOffsets& profile) {
    if (profile.teamNamesOffset == 0) return {"AAA", "BBB"};
    TeamAbbreviations names;
    reader.seek(profile.teamNamesOffset);
    names.team1 = reader.readText(abbreviationLength + 1);
    reader.seek(std::int64_t{profile.teamNamesOffset} + secondTeamNameDistance);
    names.team2 = reader.readText(abbreviationLength + 1);
    return names;
}

}  // namespace quillorn
