#include "run/run_extraction.h"

#include <array>

#include "input/team_abbreviations.h"
#include "run/game_number.h"
#include "stats/injury_flags.h"
#include "team/team_rows.h"

namespace quillorn {
namespace {

// Either output file of a game fits in this many bytes; reserving it keeps
// a run to one allocation per file.
constexpr std::size_t outputReserve = 16384;

void writePlayerFile(SaveStateReader& reader, const SourceProfile& profile,
                     const TeamAbbreviations& teams, int gameNumber,
                     std::array<TeamTotals, 2>& totals, std::array<std::string, 2>& injuryLists,
                     ByteSink& out) {
    for (int team = 1; team <= 2; ++team) {
        const std::size_t t = static_cast<std::size_t>(team - 1);
        TeamInjuries injuries = decodeInjuryFlags(reader, injuryFlagsOffset(profile, team));
        const RowContext row{team == 1 ? teams.team1 : teams.team2,
                             team == 1 ? teams.team2 : teams.team1, gameNumber};
        writeTeamPlayerRows(reader, out, teamBlockOffset(profile, team),
                            sideTableOffset(profile, team), row, injuries.statuses, totals[t]);
        injuryLists[t] = std::move(injuries.injuryList);
        if (team == 1) out.write("\r\n");
    }
}

void writeTeamFile(SaveStateReader& reader, const SourceProfile& profile,
                   const TeamAbbreviations& teams, int gameNumber,
                   const std::array<TeamTotals, 2>& totals,
                   const std::array<std::string, 2>& injuryLists, ByteSink& out) {
    const TeamRowInputs in{
        {teams.team1, teams.team2}, gameNumber, totals, {injuryLists[0], injuryLists[1]}};
    writeTeamRows(reader, out, profile.scoreOffset, profile.extraOffset, in);
}

// Asks for one output file, and writes what produce makes into it.
template <typename Produce>
FileResult writeOutput(FileChooser& chooser, WindowHandle owner, const std::string& suggested,
                       OutputWriter& writer, Produce produce) {
    FileResult result;
    std::optional<std::string> path = chooser.chooseOutput(owner, suggested);
    if (!path) return result;
    result.path = std::move(*path);
    std::string bytes;
    bytes.reserve(outputReserve);
    StringSink sink(bytes);
    produce(sink);
    result.reason = writer.write(result.path, bytes);
    result.outcome = result.reason.empty() ? FileOutcome::Done : FileOutcome::Failed;
    return result;
}

}  // namespace

RunReport runExtraction(FileChooser& chooser, WindowHandle owner, SourceProfile profile) {
    ReplacingFileWriter writer;
    return runExtraction(chooser, owner, profile, writer);
}

RunReport runExtraction(FileChooser& chooser, WindowHandle owner, SourceProfile profile,
                        OutputWriter& writer) {
    std::optional<std::string> input = chooser.chooseInput(owner);
    if (!input) return {};
    SaveStateReader reader;
    std::string reason;
    if (!reader.open(*input, reason)) {
        RunReport report;
        report.saveState = {FileOutcome::Failed, std::move(*input), std::move(reason)};
        return report;
    }
    RunReport report = extractSaveState(reader, *input, profile, chooser, owner, writer);
    reader.close();  // the save state is always the last file closed
    return report;
}

RunReport extractSaveState(SaveStateReader& reader, std::string_view inputPath,
                           SourceProfile profile, FileChooser& chooser, WindowHandle owner,
                           OutputWriter& writer) {
    RunReport report;
    report.saveState = {FileOutcome::Done, std::string(inputPath), {}};
    reader.seekToEnd();
    const std::int64_t size = reader.tell();
    profile = applySizeOverride(profile, size);
    report.regionCutShort = firstRegionCutShort(profile, size);
    const TeamAbbreviations teams = readTeamAbbreviations(reader, profile);
    const GameNumber game = gameNumberFromPath(inputPath);
    const SuggestedNames names = suggestedNames(game, teams);

    // Set before the player file is asked for: a skipped player file leaves
    // zero totals and empty lists for the team file.
    std::array<TeamTotals, 2> totals{};
    std::array<std::string, 2> injuryLists{};

    report.playerFile = writeOutput(chooser, owner, names.playerFile, writer, [&](ByteSink& out) {
        writePlayerFile(reader, profile, teams, game.gameNumber, totals, injuryLists, out);
    });
    report.teamFile = writeOutput(chooser, owner, names.teamFile, writer, [&](ByteSink& out) {
        writeTeamFile(reader, profile, teams, game.gameNumber, totals, injuryLists, out);
    });
    return report;
}

ExtractedFiles extractToMemory(SaveStateReader& reader, std::string_view inputPath,
                               SourceProfile profile) {
    // Accepts both files under fixed names and keeps their bytes.
    struct Capture final : FileChooser, OutputWriter {
        ExtractedFiles files;
        int asked = 0;
        std::optional<std::string> chooseInput(WindowHandle) override { return std::nullopt; }
        std::optional<std::string> chooseOutput(WindowHandle, const std::string&) override {
            return asked++ == 0 ? "player" : "team";
        }
        std::string write(const std::string& path, std::string_view bytes) override {
            (path == "player" ? files.player : files.team).assign(bytes);
            return {};
        }
    } capture;
    extractSaveState(reader, inputPath, profile, capture, nullptr, capture);
    return std::move(capture.files);
}

}  // namespace quillorn
