// The command line of quillorn-cli: its commands, their options, and the
// usage errors of what does not parse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/path_list.h"
#include "app/cli/season_command.h"
#include "extract/game_number.h"
#include "input/save_state.h"

namespace quillorn::cli {

struct ExtractOptions {
    // How each save state is read: --emulator (auto when neither it nor
    // --offsets is given), --offsets, and --partial.
    SourceChoice choice = formatChoice(std::nullopt);
    std::optional<std::string> playerFile;
    std::optional<std::string> teamFile;
    bool noPlayer = false;
    bool noTeam = false;
    std::string outputDir;  // empty: the current folder
    std::optional<std::string> combined;
    std::optional<GameNumber> game;  // --game: the single save state's, not its path's
    bool nullSeparated = false;      // --null: written paths end in NUL bytes, not line ends
    bool noClobber = false;          // --no-clobber: no file that exists is replaced
    bool strict = false;             // --strict: a warning makes the status 1
    // Views of the command line's own arguments, so that a season of paths is
    // never copied: they live as long as the argv given to parseCommandLine,
    // and those of --files-from as long as listed.
    std::vector<std::string_view> saveStates;
    PathList listed;
};

// The command a call runs.
enum class Subcommand { Extract, Season };

struct ParsedCommandLine {
    // Set when the program should stop at once: help, version or a usage error.
    std::optional<int> exitCode;
    std::string message;  // what to print then: to stdout for 0, stderr otherwise
    Subcommand subcommand = Subcommand::Extract;
    ExtractOptions options;
    SeasonOptions season;  // Subcommand::Season
};

// Parses the command line; a --files-from list is named, not yet read.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// Reads the --files-from list of the command, when one is named, into its
// paths after those of the command line (from the descriptor standardInput
// for "-"), and checks what depends on how many there are: sets exitCode
// and message when the call goes no further (1 for a list that cannot be
// read, 2 for a usage error). A negative standardInput is one that was closed.
void readFilesFrom(ParsedCommandLine& parsed, int standardInput = 0);

// "1030", "0x406": a non-negative offset that fits a profile, or nothing.
std::optional<std::int32_t> parseOffset(const std::string& text);

}  // namespace quillorn::cli
