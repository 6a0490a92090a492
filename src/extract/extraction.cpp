/*
 * Turns an opened save state into what a front-end shows and writes: the game's names and number,
 * warnings about doubtful data, and the text of two output files. readState runs the first half in
 * a fixed order, since the warnings are judged from the game already read. GameFiles runs the
 * second half on demand, and there the player rows come first when the player file is written,
 * because the team file takes its totals and injury lists from them. The season book's values are
 * drawn from the same blocks and side tables without rendering text.
 */
#include "extract/extraction.h"

#include <algorithm>

#include "input/game_sense.h"
#include "stats/injury_flags.h"
#include "team/team_rows.h"

namespace quillorn {
namespace {

// Either output file of a game fits in this many bytes; reserving it keeps a
// file to one allocation.
constexpr std::size_t outputReserve = 16384;

// An abbreviation as it can be shown, in double quotes.
std::string shown(std::string_view text) {
    std::string out(1, '"');
    out += escapedText(text);
    out += '"';
    return out;
}

// "the file holds none of the game's data: it is 11 bytes long, and the
// game's data begin at byte 973"
std::string noGameDataWarning(const SaveState& state) {
    std::int64_t first = INT64_MAX;
    for (const DataRegion& region : dataRegions(state.offsets)) {
        // A region of size zero holds no bytes, so its offset must not pass for the start of the
        // data.
        if (region.size > 0) first = std::min(first, region.offset);
    }
    return "the file holds none of the game's data: it is " + std::to_string(state.fileSize) +
           (state.fileSize == 1 ? " byte" : " bytes") +
           " long, and the game's data begin at byte " + std::to_string(first);
}

}  // namespace

// Escaping the backslash and the quote as well keeps the result unambiguous inside the quotes that
// shown() adds: a backslash in the text becomes \x5C, so it can't be mistaken for the start of an
// escape.
std::string escapedText(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 is negative and would index hex out of bounds.
        // As unsigned it gives 0xE and 9, hence \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
        }
    }
    return out;
}

Game readGame(const SaveState& state, std::string_view path,
              const std::optional<GameNumber>& given) {
    Game game;
    game.teams = readTeamAbbreviations(state);
    game.number = gameNumberOf(path, given);
    if (!given) game.numberNote = gameNumberNote(path);
    // Comes last because the suggested names are built from both the number and the teams.
    game.names = suggestedNames(game.number, game.teams);
    return game;
}

namespace {

// team counts from 0. The team's stretch must hold injuryFlagsDistance + injuryFlagsSize bytes, as
// subspan checks nothing.
TeamInjuries injuriesOf(const SaveState& state, std::size_t team) {
    const std::span<const GameByte> stretch(state.teams[team]);
    return decodeInjuryFlags(ByteReader(stretch.subspan(injuryFlagsDistance, injuryFlagsSize)));
}

// The two side tables lie back to back: team 0's starts at byte 0, team 1's at sideTableSize.
std::span<const GameByte> sideTableOf(const SaveState& state, std::size_t team) {
    return std::span<const GameByte>(state.sideTables).subspan(team * sideTableSize, sideTableSize);
}

PlayerRows renderPlayerRows(const SaveState& state, const Game& game) {
    PlayerRows file;
    file.bytes.reserve(outputReserve);
    std::string& out = file.bytes;
    const TeamAbbreviations& teams = game.teams;
    for (std::size_t t = 0; t < 2; ++t) {
        const std::span<const GameByte> stretch(state.teams[t]);
        TeamInjuries injuries = injuriesOf(state, t);
        // The row's own team comes first and its opponent second, so the two names swap on the
        // second pass.
        const RowContext row{t == 0 ? teams.team1 : teams.team2, t == 0 ? teams.team2 : teams.team1,
                             game.number.gameNumber};
        writeTeamPlayerRows(stretch.first(teamBlockSize), sideTableOf(state, t), out, row,
                            injuries.statuses, file.totals[t]);
        // Moved only after the rows are written; the statuses they needed are a separate member.
        file.injuryLists[t] = std::move(injuries.injuryList);
        if (t == 0) out += "\r\n";  // ends team 1's last row
    }
    return file;
}

// The team file's bytes, with the totals and injury lists of from.
std::string renderTeamFile(const SaveState& state, const Game& game, const PlayerRows& from) {
    std::string bytes;
    bytes.reserve(outputReserve);
    const TeamRowInputs in{{game.teams.team1, game.teams.team2},
                           game.number.gameNumber,
                           from.totals,
                           {from.injuryLists[0], from.injuryLists[1]}};
    writeTeamRows(state.score, state.extra, bytes, in);
    return bytes;
}

}  // namespace

PlayerValues playerValues(const SaveState& state) {
    PlayerValues values;
    for (std::size_t t = 0; t < 2; ++t) {
        values.rows[t] = teamRowValues(
            std::span<const GameByte>(state.teams[t]).first(teamBlockSize), sideTableOf(state, t));
        values.statuses[t] = injuriesOf(state, t).statuses;
    }
    return values;
}

// The reference points into this object and lasts as long as it does. Changes to the state or game
// after the first call don't reach the kept rows.
const PlayerRows& GameFiles::rows() {
    if (!rows_) rows_ = renderPlayerRows(state_, game_);
    return *rows_;
}

const std::string& GameFiles::team() {
    // A skipped player file leaves zero totals and empty lists.
    static const PlayerRows skipped;
    // With Written this renders the player rows even if player() was never called; with Skipped it
    // leaves rows_ alone. Both branches are const lvalues, so neither is copied.
    if (!team_)
        team_ = renderTeamFile(state_, game_, player_ == PlayerFile::Written ? rows() : skipped);
    return *team_;
}

// The ranges are compared directly, so the locale has no say and bytes above 0x7F fail. A name of
// spaces alone passes, which is why dataWarnings tests isBlankName first.
bool isPlainAbbreviation(std::string_view abbreviation) {
    if (abbreviation.empty()) return false;
    for (const char c : abbreviation) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (!plain) return false;
    }
    return true;
}

std::string walkWarning(const SaveState& state) {
    if (state.walkFailure.empty()) return {};
    return state.walkFailure + "; it was read at the fixed offsets instead";
}

std::vector<std::string> dataWarnings(const SaveState& state, const Game& game) {
    std::vector<std::string> warnings;
    if (!state.walkFailure.empty()) warnings.push_back(walkWarning(state));
    if (state.guessedLayout)
        warnings.push_back(
            "it has no save-state signature and was read at " +
            std::string(sourceName(*state.guessedLayout)) +
            "'s fixed offsets, the only ones where its game makes sense" +
            (state.guessedByScores ? " with period scores that add up to its totals" : ""));
    // Only a file read at fixed offsets can miss a region: a walked one holds
    // every image whole (shorter ones are refused), and so every region.
    if (holdsNoGameData(state)) {
        // Stands in place of the region and name checks, which would only repeat that the data are
        // absent.
        warnings.push_back(noGameDataWarning(state));
    } else {
        const std::string_view missing = firstRegionMissing(state);
        if (!missing.empty())
            warnings.push_back("the file ends before the end of the " + std::string(missing));
        // Names cut short by the end of the file are told of above.
        if (readsTeamNames(state.offsets) && missing != "team names") {
            const std::array<const std::string*, 2> names = {&game.teams.team1, &game.teams.team2};
            // Remembers the count so that the equality check below runs only when neither name
            // drew a warning: two empty names give two warnings, not a third for being equal.
            const std::size_t before = warnings.size();
            for (std::size_t t = 0; t < names.size(); ++t) {
                const std::string& name = *names[t];
                const std::string team = "team " + std::to_string(t + 1) + "'s abbreviation";
                if (name.empty()) {
                    warnings.push_back(team + " is empty");
                } else if (isBlankName(name)) {
                    warnings.push_back(team + " " + shown(name) + " is only spaces");
                } else if (!isPlainAbbreviation(name)) {
                    warnings.push_back(team + " " + shown(name) + " is not plain text");
                }
            }
            // Two good names that are one: the season book counts no such game.
            if (warnings.size() == before &&
                junkNames(game.teams.team1, game.teams.team2).kind == JunkKind::Equal)
                warnings.push_back("both teams' abbreviations are " + shown(game.teams.team1));
        }
    }
    return warnings;
}

ReadState readState(SaveState state, std::string_view fullPath,
                    const std::optional<GameNumber>& given) {
    ReadState read{std::move(state), {}, {}};
    // Reads from read.state, because the parameter was moved from on the line above.
    read.game = readGame(read.state, fullPath, given);
    read.warnings = dataWarnings(read.state, read.game);
    return read;
}

Result<ReadState> readState(const std::string& path, std::string_view fullPath,
                            const SourceChoice& choice, const std::optional<GameNumber>& given) {
    Result<SaveState> state = openSaveState(path, choice);
    // A failed open ends here with its failure passed on, before any game or warning is made.
    if (!state) return state.failure();
    return readState(std::move(*state), fullPath, given);
}

}  // namespace quillorn
