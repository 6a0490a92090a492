#include "app/cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "app/cli/cli_messages.h"
#include "app/cli/usage_errors.h"

namespace quillorn::cli {
namespace {

std::vector<std::string> choiceNames() {
    std::vector<std::string> names;
    for (const NamedChoice& named : namedChoices()) names.emplace_back(named.name);
    return names;
}

// Which names read fixed offsets only and which walk a format, for the help.
std::string emulatorHelp() {
    std::string profiles;
    std::string formats;
    for (const NamedChoice& named : namedChoices()) {
        std::string& list = named.choice.way == SourceWay::Profile ? profiles : formats;
        if (!list.empty()) list += ", ";
        list += named.name;
    }
    return profiles +
           " (that emulator's fixed offsets, or its format when the save state has a known "
           "signature), " +
           formats +
           " (the save state's format; auto: chosen by its signature, the default, and a save "
           "state of none read at the one emulator's fixed offsets where its game makes sense)";
}

// T,P,S,E: team names, player block, score bytes, extra bytes.
std::optional<DataOffsets> offsetsFrom(const std::string& text) {
    std::array<std::int32_t, 4> values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i + 1 == values.size();
        // The fourth value must be the one with no comma after it, and no earlier one may lack it.
        // So 1,2,3 fails at its third value, where the comma is missing, and 1,2,3,4,5 fails at
        // its fourth, where one too many is found.
        if (last != (comma == std::string::npos)) return std::nullopt;
        // For the last value comma is npos, and substr cuts the oversized length down to the rest
        // of the text. An empty part, as in 1,,3,4, is refused by parseOffset.
        const std::optional<std::int32_t> v = parseOffset(text.substr(start, comma - start));
        if (!v) return std::nullopt;
        values[i] = *v;
        start = comma + 1;
    }
    return DataOffsets{values[0], values[1], values[2], values[3]};
}

// Splits what follows the command: save states are taken as views of argv
// and the rest (options, with the values of those that take one) is left for
// the parser. "--" ends the options; "-" alone is a path. (CLI11 2.1, as
// Debian 12 has it, refuses paths after "--" when one came before it, so
// the paths never reach it; and views copy no path.)
std::vector<const char*> splitSaveStates(int argc, const char* const* argv, const CLI::App& app,
                                         std::vector<std::string_view>& saveStates) {
    const CLI::App* command = givenCommand(app, argc, argv);
    std::vector<const char*> rest;
    bool inCommand = false;
    bool onlyPaths = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The program name and everything up to and including the command's name go to the parser
        // untouched. If no command is recognised, inCommand stays false and the parser sees the
        // whole line, which also means that command is not null below.
        if (i == 0 || !inCommand) {
            rest.push_back(argv[i]);
            inCommand = i > 0 && command != nullptr && arg == command->get_name();
            continue;
        }
        // The size test makes an empty argument and a lone "-" paths rather than options.
        if (onlyPaths || arg.size() < 2 || arg[0] != '-') {
            saveStates.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPaths = true;
            continue;
        }
        rest.push_back(argv[i]);
        const std::size_t equals = arg.find('=');
        // Without an equals sign substr takes the whole argument. An option unknown to the command
        // gives null here and is still passed on, so that the parser reports it.
        const CLI::Option* option =
            command->get_option_no_throw(std::string(arg.substr(0, equals)));
        const bool takesValue = option != nullptr && option->get_items_expected_min() > 0;
        // The value after an option must travel with it, or it would be taken for a save state. In
        // extract --game 7 a.st0 the 7 goes to the parser and a.st0 to saveStates; --game=7
        // already carries its value. The next argument is taken even when it starts with a dash,
        // as in --player-file -.
        if (takesValue && equals == std::string_view::npos && i + 1 < argc)
            rest.push_back(argv[++i]);
    }
    return rest;
}

// The options that every command reads save states with, as given.
struct ReadingArgs {
    // Raw text as typed, empty when the option was not given, so that readingChoice can quote a
    // bad value in its error.
    std::string emulator;
    std::string offsets;
    bool partial = false;
};

// The reading choice of --emulator, --offsets (auto when neither is given)
// and --partial; throws the usage error of a value that names none.
SourceChoice readingChoice(const ReadingArgs& args) {
    const std::string& emulator = args.emulator;
    const std::string& offsets = args.offsets;
    if (!offsets.empty()) {
        const std::optional<DataOffsets> own = offsetsFrom(offsets);
        if (!own)
            throw CLI::ValidationError(
                "--offsets: four non-negative offsets T,P,S,E expected, got '" + offsets + "'");
        return args.partial ? partialChoice(offsetsChoice(*own)) : offsetsChoice(*own);
    }
    const std::optional<SourceChoice> named = quillorn::readingChoice(emulator, args.partial);
    if (!named)
        throw CLI::ValidationError("--emulator: " + unknownEmulatorWords(emulator) +
                                   didYouMean(emulator, choiceNames()) + " (" +
                                   oneOf(choiceNames()) + ")");
    return *named;
}

// --emulator (its help emulatorText), --offsets, --partial and --strict, for
// a command that reads save states.
void addReadingOptions(CLI::App& command, ReadingArgs& args, bool& strict,
                       const std::string& emulatorText) {
    command.add_option("--emulator", args.emulator, emulatorText)
        ->type_name("NAME")
        ->excludes(command
                       .add_option("--offsets", args.offsets,
                                   "T,P,S,E: team names, player block, score, extra bytes")
                       ->type_name("T,P,S,E"));
    command.add_flag("--partial", args.partial,
                     "Use AAA and BBB instead of reading the team names");
    command.add_flag("--strict", strict,
                     "Count every warning as a failure: exit 1 when anything was warned of "
                     "(the files are written all the same)");
}

// --output-dir, --null and --files-from, for a command that writes files
// and lists them; folderHelp says what the folder holds.
void addOutputOptions(CLI::App& command, std::string& outputDir, bool& nullSeparated,
                      PathList& listed, const std::string& folderHelp) {
    command.add_flag("-0,--null", nullSeparated,
                     "End each written path with a NUL byte instead of a line end, and read "
                     "--files-from's paths ended by NUL bytes");
    command.add_option("--output-dir", outputDir, folderHelp + " (default: here)")
        ->type_name("DIR");
    command
        .add_option("--files-from", listed.file,
                    "Read more paths from LIST, one a line (-: standard input), after those given")
        ->type_name("LIST");
}

// extract: its options as CLI11 fills them, kept where they were bound until
// they are checked (see checkExtract). Not to be moved once bound.
struct ExtractCommand {
    CLI::App* app = nullptr;
    ReadingArgs reading;
    std::string game;
    CLI::Option* gameOption = nullptr;
    std::vector<std::string> paths;  // listed for the help; the paths never reach the parser
};

// Adds extract and its options, bound to o and command.
void addExtract(CLI::App& app, ExtractOptions& o, ExtractCommand& command) {
    CLI::App* extract =
        app.add_subcommand("extract", "Write the player and team files of each save state");
    command.app = extract;
    addReadingOptions(*extract, command.reading, o.strict, emulatorHelp());
    auto* playerOpt =
        extract
            ->add_option("--player-file", o.playerFile,
                         "The player file of a single save state (-: standard output)")
            ->type_name("FILE");
    auto* teamOpt = extract
                        ->add_option("--team-file", o.teamFile,
                                     "The team file of a single save state (-: standard output)")
                        ->type_name("FILE");
    auto* noPlayerOpt = extract->add_flag("--no-player", o.noPlayer, "Write no player file");
    auto* noTeamOpt = extract->add_flag("--no-team", o.noTeam, "Write no team file");
    addOutputOptions(*extract, o.outputDir, o.nullSeparated, o.listed,
                     "Folder for the files under their suggested names");
    extract->add_flag("-n,--no-clobber", o.noClobber,
                      "Leave every file that exists as it is, and say so (as cp -n)");
    command.gameOption =
        extract
            ->add_option("--game", command.game,
                         "The game number of a single save state, 0 to 99, instead of its path's "
                         "(as given: 7 or 07)")
            ->type_name("N");
    auto* combinedOpt = extract
                            ->add_option("--combined", o.combined,
                                         "Write every game into STEM_player.txt and STEM_team.txt "
                                         "instead (-: standard output)")
                            ->type_name("STEM");
    extract->add_option("SAVESTATE", command.paths, "Save-state files (after \"--\" any name)")
        ->type_name("FILE");
    extract->footer(
        "The game number of each save state, which begins its suggested names and fills\n"
        "column 2, comes from the two characters just before the last four of its full\n"
        "path (week12.st0 is game 12, game3x.st0 game 30, save.st0 game 0), or for the\n"
        "names RetroArch gives (ending in .state, .state and digits, either followed by\n"
        ".auto) from the two just before that ending (week12.state.auto is game 12).\n"
        "--game N sets it instead.");
    playerOpt->excludes(noPlayerOpt);
    teamOpt->excludes(noTeamOpt);
    combinedOpt->excludes(playerOpt)->excludes(teamOpt);
}

// What extract's options say once parsed, into o; throws the usage error of
// a value or a pair of options that makes no sense.
void checkExtract(const ExtractCommand& command, ExtractOptions& o) {
    o.choice = readingChoice(command.reading);
    if (command.gameOption->count() > 0) {
        o.game = parseGameNumber(command.game);
        if (!o.game)
            throw CLI::ValidationError("--game: a game number from 0 to 99 expected, got '" +
                                       command.game + "'");
    }
    if (o.noPlayer && o.noTeam)
        throw CLI::ValidationError("--no-player and --no-team leave nothing to write");
}

// season: its options as CLI11 fills them (see ExtractCommand).
struct SeasonCommand {
    CLI::App* app = nullptr;
    ReadingArgs reading;
    std::vector<std::string> paths;  // listed for the help
};

// Adds season and its options, bound to season and command: a whole
// season's book from save states and the files written of them.
void addSeason(CLI::App& app, SeasonOptions& season, SeasonCommand& command) {
    CLI::App* seasonCommand = app.add_subcommand(
        "season", "Add up a season: standings.csv, players.csv, games.csv and season.html");
    command.app = seasonCommand;
    addReadingOptions(*seasonCommand, command.reading, season.strict,
                      "How the save states are read, as for extract: " + emulatorHelp() +
                          ". Player, team and combined files are read as rows whatever it says");
    addOutputOptions(*seasonCommand, season.outputDir, season.nullSeparated, season.listed,
                     "Folder for standings.csv, players.csv, games.csv and season.html");
    seasonCommand->add_option("--title", season.title, "The page's title (default: Season book)")
        ->type_name("TEXT");
    seasonCommand
        ->add_option("--labels", season.labelsPath,
                     "File of lines \"column,label\" naming statistics columns 3 to 30")
        ->type_name("FILE");
    seasonCommand
        ->add_option("--site", season.siteDir,
                     "Also write the league's website into DIR: index.html, weeks.html, "
                     "leaders.html, style.css, teams/ and games/")
        ->type_name("DIR");
    seasonCommand
        ->add_option("--templates", season.templatesDir,
                     "Folder of the league's own templates, taken by name in place of the "
                     "built-in ones: season.mustache for season.html, and with --site the "
                     "site's templates and style sheet")
        ->type_name("DIR");
    seasonCommand
        ->add_option("--league", season.leaguePath,
                     "The league's file (TOML): divisions, schedule, names, entered results")
        ->type_name("FILE");
    seasonCommand
        ->add_option("FILE", command.paths,
                     "Save states, player files, team files and combined files (after \"--\" "
                     "any name)")
        ->type_name("FILE");
}

// The message and status of what CLI11 refused (or of --help and --version,
// status 0), worded for whoever typed it.
void setParseError(ParsedCommandLine& parsed, const CLI::ParseError& error, const CLI::App& app,
                   int argc, const char* const* argv) {
    std::ostringstream out;
    std::ostringstream err;
    parsed.exitCode = app.exit(error, out, err) == 0 ? 0 : 2;
    parsed.message = out.str() + err.str();
    if (argc <= 1) {
        parsed.message = app.help();  // a first try with nothing: what there is to do
    } else if (*parsed.exitCode != 0) {
        const std::string plain = plainUsageError(error, app, argc, argv);
        parsed.message =
            plain.empty() ? std::string(messagePrefix) + parsed.message : usageMessage(plain);
    }
}

// What is wrong with the number of paths a command was given, or "".
std::string inputsProblem(const ParsedCommandLine& parsed) {
    // A season takes any number of files from one up, so only an empty list is a problem; the
    // limits below belong to extract alone.
    if (parsed.subcommand == Subcommand::Season)
        return parsed.season.inputs.empty() ? "FILE is required" : "";
    const ExtractOptions& o = parsed.options;
    if (o.saveStates.empty()) return "SAVESTATE is required";
    if (o.game && o.saveStates.size() != 1)
        return "--game sets the game number of a single save state";
    if ((o.playerFile || o.teamFile) && o.saveStates.size() != 1)
        return "--player-file and --team-file name the files of a single save state";
    return {};
}

void setUsageError(ParsedCommandLine& parsed, const std::string& problem) {
    // A set exitCode marks the result as finished: readFilesFrom then leaves it alone.
    parsed.exitCode = 2;
    parsed.message = usageMessage(problem);
}

// Whether the command reads more paths from a --files-from list.
bool namedList(const ParsedCommandLine& parsed) {
    return (parsed.subcommand == Subcommand::Season ? parsed.season.listed : parsed.options.listed)
        .file.has_value();
}

}  // namespace

// Accepts decimal, or hexadecimal after 0x or 0X: 0x1F gives 31, while 010 is ten, not octal. The
// whole text must be digits of that base, so 12k and a bare 0x are refused, as are negative
// numbers and those beyond 32 signed bits, such as 2147483648.
std::optional<std::int32_t> parseOffset(const std::string& text) {
    int base = 10;
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
    if (digits.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    CLI::App app{"Quillorn: player and team statistics from NES football save states",
                 "quillorn-cli"};
    app.set_version_flag("--version", "quillorn-cli " QUILLORN_VERSION);
    app.require_subcommand(1);
    ExtractCommand extract;
    addExtract(app, parsed.options, extract);
    SeasonCommand season;
    addSeason(app, parsed.season, season);
    try {
        std::vector<std::string_view> paths;
        const std::vector<const char*> rest = splitSaveStates(argc, argv, app, paths);
        app.parse(static_cast<int>(rest.size()), rest.data());
        if (season.app->parsed()) {
            parsed.subcommand = Subcommand::Season;
            parsed.season.choice = readingChoice(season.reading);
            parsed.season.inputs = std::move(paths);
        } else {
            parsed.options.saveStates = std::move(paths);
            checkExtract(extract, parsed.options);
        }
        // With a list, the paths are counted once it is read.
        if (const std::string problem = inputsProblem(parsed);
            !namedList(parsed) && !problem.empty())
            setUsageError(parsed, problem);
    } catch (const CLI::ParseError& e) {
        setParseError(parsed, e, app, argc, argv);
    }
    return parsed;
}

void readFilesFrom(ParsedCommandLine& parsed, int standardInput) {
    const bool season = parsed.subcommand == Subcommand::Season;
    PathList& list = season ? parsed.season.listed : parsed.options.listed;
    if (parsed.exitCode || !list.file) return;
    const bool nullSeparated = season ? parsed.season.nullSeparated : parsed.options.nullSeparated;
    std::vector<std::string_view>& paths =
        season ? parsed.season.inputs : parsed.options.saveStates;
    if (const ListProblem problem =
            readPathList(list, nullSeparated ? '\0' : '\n', paths, standardInput);
        !problem.words.empty()) {
        const std::string what = "--files-from " + shownName(*list.file) + ": " + problem.words;
        if (problem.usage) return setUsageError(parsed, what);
        parsed.exitCode = 1;
        parsed.message = std::string(messagePrefix) + what + "\n";
        return;
    }
    if (const std::string problem = inputsProblem(parsed); !problem.empty())
        setUsageError(parsed, problem);
}

}  // namespace quillorn::cli
