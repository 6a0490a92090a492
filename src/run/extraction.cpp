#include "run/extraction.h"

#include "stats/injury_flags.h"
#include "team/team_rows.h"

namespace quillorn {
namespace {

// Either output file of a game fits in this many bytes; reserving it keeps a
// file to one allocation.
constexpr std::size_t outputReserve = 16384;

// An abbreviation as it can be shown: bytes other than printable ASCII as \xNN.
std::string shown(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out + "\"";
}

}  // namespace

Game readGame(SaveStateReader& reader, const DataOffsets& offsets, std::string_view path) {
    Game game;
    game.teams = readTeamAbbreviations(reader, offsets);
    game.number = gameNumberFromPath(path);
    game.names = suggestedNames(game.number, game.teams);
    return game;
}

PlayerFile renderPlayerFile(SaveStateReader& reader, const DataOffsets& offsets, const Game& game) {
    PlayerFile file;
    file.bytes.reserve(outputReserve);
    std::string& out = file.bytes;
    const TeamAbbreviations& teams = game.teams;
    for (int team = 1; team <= 2; ++team) {
        const std::size_t t = static_cast<std::size_t>(team - 1);
        TeamInjuries injuries = decodeInjuryFlags(reader, injuryFlagsOffset(offsets, team));
        const RowContext row{team == 1 ? teams.team1 : teams.team2,
                             team == 1 ? teams.team2 : teams.team1, game.number.gameNumber};
        writeTeamPlayerRows(reader, out, teamBlockOffset(offsets, team),
                            sideTableOffset(offsets, team), row, injuries.statuses, file.totals[t]);
        file.injuryLists[t] = std::move(injuries.injuryList);
        if (team == 1) out += "\r\n";  // ends team 1's last row
    }
    return file;
}

std::string renderTeamFile(SaveStateReader& reader, const DataOffsets& offsets, const Game& game,
                           const PlayerFile* playerFile) {
    // A skipped player file leaves zero totals and empty lists.
    static const PlayerFile skipped;
    const PlayerFile& from = playerFile != nullptr ? *playerFile : skipped;
    std::string bytes;
    bytes.reserve(outputReserve);
    const TeamRowInputs in{{game.teams.team1, game.teams.team2},
                           game.number.gameNumber,
                           from.totals,
                           {from.injuryLists[0], from.injuryLists[1]}};
    writeTeamRows(reader, bytes, offsets.scoreOffset, offsets.extraOffset, in);
    return bytes;
}

// Compares ASCII ranges directly, so the locale has no say and an accented letter is not plain.
// Empty text is not plain either; dataWarnings words that case separately.
bool isPlainAbbreviation(std::string_view abbreviation) {
    if (abbreviation.empty()) return false;
    for (const char c : abbreviation) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (!plain) return false;
    }
    return true;
}

std::vector<std::string> dataWarnings(const SaveStateSource& source, const Game& game) {
    std::vector<std::string> warnings;
    if (!source.walkFailure().empty())
        warnings.push_back(source.walkFailure() + "; it was read at the fixed offsets instead");
    const SaveStateReader& reader = source.reader();
    const std::string_view missing = firstRegionMissing(
        source.offsets(),
        [&reader](std::int64_t offset, std::int64_t size) { return reader.holds(offset, size); });
    // Only a file read at fixed offsets can miss a region: a walked one holds
    // every image whole (shorter ones are refused), and so every region.
    if (!missing.empty())
        warnings.push_back("the file ends before the end of the " + std::string(missing));
    // Names cut short by the end of the file are told of above.
    if (!source.partial() && missing != "team names") {
        const std::array<const std::string*, 2> names = {&game.teams.team1, &game.teams.team2};
        for (std::size_t t = 0; t < names.size(); ++t) {
            const std::string& name = *names[t];
            if (isPlainAbbreviation(name)) continue;
            const std::string team = "team " + std::to_string(t + 1) + "'s abbreviation";
            warnings.push_back(name.empty() ? team + " is empty"
                                            : team + " " + shown(name) + " is not plain text");
        }
    }
    return warnings;
}

}  // namespace quillorn
