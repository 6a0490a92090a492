#include "app/cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "app/cli/suggestion.h"

namespace quillorn::cli {
namespace {

// "a, b or c": every one of names, for a message.
// "a, b or c"; with "and", "a, b and c".
std::string oneOf(const std::vector<std::string>& names, std::string_view last = "or") {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " " + std::string(last) + " " : ", ";
        text += names[i];
    }
    return text;
}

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
           formats + " (the save state's format; auto: chosen by its signature, the default)";
}

// T,P,S,E: team names, player block, score bytes, extra bytes.
std::optional<DataOffsets> offsetsFrom(const std::string& text) {
    std::array<std::int32_t, 4> values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i + 1 == values.size();
        if (last != (comma == std::string::npos)) return std::nullopt;
        const std::optional<std::int32_t> v = parseOffset(text.substr(start, comma - start));
        if (!v) return std::nullopt;
        values[i] = *v;
        start = comma + 1;
    }
    return DataOffsets{values[0], values[1], values[2], values[3]};
}

// The command of the command line: the first argument that names one.
const CLI::App* givenCommand(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        for (const CLI::App* command : app.get_subcommands({}))
            if (argv[i] == command->get_name()) return command;
    }
    return nullptr;
}

// Splits what follows the command: save states are taken as views of argv
// and the rest (options, with the values of those that take one) is left for
// the parser. "--" ends the options; "-" alone is a path.
std::vector<const char*> splitSaveStates(int argc, const char* const* argv, const CLI::App& app,
                                         std::vector<std::string_view>& saveStates) {
    const CLI::App* command = givenCommand(app, argc, argv);
    std::vector<const char*> rest;
    bool inCommand = false;
    bool onlyPaths = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i == 0 || !inCommand) {
            rest.push_back(argv[i]);
            inCommand = i > 0 && command != nullptr && arg == command->get_name();
            continue;
        }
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
        const CLI::Option* option =
            command->get_option_no_throw(std::string(arg.substr(0, equals)));
        const bool takesValue = option != nullptr && option->get_items_expected_min() > 0;
        if (takesValue && equals == std::string_view::npos && i + 1 < argc)
            rest.push_back(argv[++i]);
    }
    return rest;
}

// The names an option is given by: "--output-dir", "-h".
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    return names;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& known) {
    const std::optional<std::string> meant = suggestedName(word, known);
    return meant ? "; did you mean " + *meant + "?" : std::string();
}

std::vector<std::string> commandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// An argument as it would be typed into a shell: quoted unless it is plain.
std::string shellWord(std::string_view word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("-_./,:=+@%").find(c) != std::string_view::npos;
    });
    if (plain) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// An option of a command that was given before the command, by the name
// option (as the command knows it), at argv[at]: how to give it instead.
std::string afterTheCommand(const CLI::App& command, const std::string& option, int at, int argc,
                            const char* const* argv) {
    const std::string_view word = argv[at];
    const std::size_t equals = word.find('=');
    std::string line = "quillorn-cli " + command.get_name() + " " + option;
    int next = at + 1;
    if (equals != std::string_view::npos) {
        line += "=" + shellWord(word.substr(equals + 1));
    } else if (const CLI::Option* taken = command.get_option_no_throw(option);
               taken != nullptr && taken->get_items_expected_min() > 0 && next < argc) {
        line += " " + shellWord(argv[next++]);
    }
    // The rest of the command line, less the command itself, is left out.
    for (int i = next; i < argc; ++i) {
        if (argv[i] != command.get_name()) return line + " ...";
    }
    return line;
}

// What is wrong with the words before the command, or empty when nothing is:
// before it only the program's own options belong, and an option of a
// command is told to go after it.
std::string beforeTheCommand(const CLI::App& app, int argc, const char* const* argv) {
    const std::vector<std::string> commands = commandNames(app);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (std::find(commands.begin(), commands.end(), word) != commands.end()) return {};
        if (word == "--") return {};
        if (word.size() < 2 || word.front() != '-') {
            const std::string hint = didYouMean(word, commands);
            return "Unknown command " + word +
                   (!hint.empty()          ? hint
                    : commands.size() == 1 ? "; the command is " + commands.front()
                                           : "; the commands are " + oneOf(commands, "and"));
        }
        const std::string name = word.substr(0, word.find('='));
        if (app.get_option_no_throw(name) != nullptr) continue;
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->get_option_no_throw(name) != nullptr) {
                return "Option " + name + " before the command; options go after the command: " +
                       afterTheCommand(*command, name, i, argc, argv);
            }
        }
        std::string problem = "Unknown option " + name;
        if (const std::string hint = didYouMean(name, optionNames(app)); !hint.empty())
            return problem + hint;
        for (const CLI::App* command : app.get_subcommands({})) {
            if (const std::optional<std::string> meant = suggestedName(name, optionNames(*command)))
                return problem + "; did you mean " + *meant + "? Options go after the command: " +
                       afterTheCommand(*command, *meant, i, argc, argv);
        }
        return problem;
    }
    return {};
}

// A usage error worded for whoever typed it, or empty to keep the parser's own:
// a mistyped or shortened command or option with the name it stands for, an
// option given before its command, and options that exclude each other by
// their names.
std::string plainUsageError(const CLI::ParseError& error, const CLI::App& app, int argc,
                            const char* const* argv) {
    const CLI::App* command = givenCommand(app, argc, argv);
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        for (const CLI::Option* option : command ? command->get_options() : app.get_options()) {
            if (option->count() == 0) continue;
            for (const CLI::Option* other : option->get_excludes()) {
                if (other->count() > 0) {
                    return option->get_name() + " and " + other->get_name() +
                           ": only one of them can be given";
                }
            }
        }
        return {};
    }
    if (std::string problem = beforeTheCommand(app, argc, argv); !problem.empty()) return problem;
    if (command && command->parsed() && dynamic_cast<const CLI::ExtrasError*>(&error)) {
        for (const std::string& word : command->remaining()) {
            const std::string name = word.substr(0, word.find('='));
            return "Unknown option " + name + didYouMean(name, optionNames(*command));
        }
    }
    return {};
}

// The reading choice of --emulator and --offsets (auto when neither is given);
// throws the usage error of a value that names none.
SourceChoice readingChoice(const std::string& emulator, const std::string& offsets);

}  // namespace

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

namespace {

SourceChoice readingChoice(const std::string& emulator, const std::string& offsets) {
    if (!offsets.empty()) {
        const std::optional<DataOffsets> own = offsetsFrom(offsets);
        if (!own)
            throw CLI::ValidationError(
                "--offsets: four non-negative offsets T,P,S,E expected, got '" + offsets + "'");
        return offsetsChoice(*own);
    }
    if (emulator.empty()) return formatChoice(std::nullopt);
    const std::optional<SourceChoice> named = choiceNamed(emulator);
    if (!named)
        throw CLI::ValidationError("--emulator: unknown emulator '" + emulator + "'" +
                                   didYouMean(emulator, choiceNames()) + " (" +
                                   oneOf(choiceNames()) + ")");
    return *named;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    ExtractOptions& o = parsed.options;

    CLI::App app{"Quillorn: player and team statistics from NES football save states",
                 "quillorn-cli"};
    app.set_version_flag("--version", "quillorn-cli " QUILLORN_VERSION);
    app.require_subcommand(1);
    CLI::App* extract =
        app.add_subcommand("extract", "Write the player and team files of each save state");

    std::string emulator;
    std::string offsets;
    bool partial = false;
    auto* emulatorOpt =
        extract->add_option("--emulator", emulator, emulatorHelp())->type_name("NAME");
    auto* offsetsOpt = extract
                           ->add_option("--offsets", offsets,
                                        "T,P,S,E: team names, player block, score, extra bytes")
                           ->type_name("T,P,S,E");
    emulatorOpt->excludes(offsetsOpt);
    extract->add_flag("--partial", partial, "Use AAA and BBB instead of reading the team names");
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
    extract->add_flag("-0,--null", o.nullSeparated,
                      "End each written path with a NUL byte instead of a line end");
    extract
        ->add_option("--output-dir", o.outputDir,
                     "Folder for the files under their suggested names (default: here)")
        ->type_name("DIR");
    std::string game;
    auto* gameOpt =
        extract
            ->add_option("--game", game,
                         "The game number of a single save state, 0 to 99, instead of its path's "
                         "(as given: 7 or 07)")
            ->type_name("N");
    auto* combinedOpt = extract
                            ->add_option("--combined", o.combined,
                                         "Write every game into STEM_player.txt and STEM_team.txt "
                                         "instead (-: standard output)")
                            ->type_name("STEM");
    // Listed for the help text; the paths themselves never reach the parser.
    std::vector<std::string> unused;
    std::vector<std::string_view> paths;
    extract->add_option("SAVESTATE", unused, "Save-state files (after \"--\" any name)")
        ->type_name("FILE");
    extract->footer(
        "The game number of each save state, which begins its suggested names and fills\n"
        "column 2, comes from the two characters just before the last four of its full\n"
        "path (week12.st0 is game 12, game3x.st0 game 30, save.st0 game 0), or for the\n"
        "names RetroArch gives (ending in .state, .state and digits, either followed by\n"
        ".auto) from the two just before that ending (week12.state.auto is game 12).\n"
        "--game N sets it instead.");
    // season: a whole season's book from save states and the files written of them.
    SeasonOptions& season = parsed.season;
    std::string seasonEmulator;
    std::string seasonOffsets;
    CLI::App* seasonCommand = app.add_subcommand(
        "season", "Add up a season: standings.csv, players.csv, games.csv and season.html");
    seasonCommand
        ->add_option("--emulator", seasonEmulator,
                     "How the save states are read, as for extract: " + emulatorHelp() +
                         ". Player, team and combined files are read as rows whatever it says")
        ->type_name("NAME")
        ->excludes(seasonCommand
                       ->add_option("--offsets", seasonOffsets,
                                    "T,P,S,E: team names, player block, score, extra bytes")
                       ->type_name("T,P,S,E"));
    seasonCommand->add_flag("-0,--null", season.nullSeparated,
                            "End each written path with a NUL byte instead of a line end");
    seasonCommand
        ->add_option(
            "--output-dir", season.outputDir,
            "Folder for standings.csv, players.csv, games.csv and season.html (default: here)")
        ->type_name("DIR");
    seasonCommand->add_option("--title", season.title, "The page's title (default: Season book)")
        ->type_name("TEXT");
    seasonCommand
        ->add_option("--labels", season.labelsPath,
                     "File of lines \"column,label\" naming statistics columns 3 to 30")
        ->type_name("FILE");
    seasonCommand
        ->add_option("FILE", unused,
                     "Save states, player files, team files and combined files (after \"--\" "
                     "any name)")
        ->type_name("FILE");

    playerOpt->excludes(noPlayerOpt);
    teamOpt->excludes(noTeamOpt);
    combinedOpt->excludes(playerOpt)->excludes(teamOpt);

    try {
        const std::vector<const char*> rest = splitSaveStates(argc, argv, app, paths);
        app.parse(static_cast<int>(rest.size()), rest.data());
        if (seasonCommand->parsed()) {
            parsed.command = Command::Season;
            if (paths.empty()) throw CLI::RequiredError("FILE");
            season.choice = readingChoice(seasonEmulator, seasonOffsets);
            season.inputs = std::move(paths);
            return parsed;
        }
        o.saveStates = std::move(paths);
        if (o.saveStates.empty()) throw CLI::RequiredError("SAVESTATE");
        o.choice = readingChoice(emulator, offsets);
        if (partial) o.choice = partialChoice(o.choice);
        if (gameOpt->count() > 0) {
            o.game = parseGameNumber(game);
            if (!o.game)
                throw CLI::ValidationError("--game: a game number from 0 to 99 expected, got '" +
                                           game + "'");
            if (o.saveStates.size() != 1)
                throw CLI::ValidationError("--game sets the game number of a single save state");
        }
        if ((o.playerFile || o.teamFile) && o.saveStates.size() != 1) {
            throw CLI::ValidationError(
                "--player-file and --team-file name the files of a single save state");
        }
        if (o.noPlayer && o.noTeam)
            throw CLI::ValidationError("--no-player and --no-team leave nothing to write");
    } catch (const CLI::ParseError& e) {
        std::ostringstream out;
        std::ostringstream err;
        parsed.exitCode = app.exit(e, out, err) == 0 ? 0 : 2;
        parsed.message = out.str() + err.str();
        if (argc <= 1) {
            parsed.message = app.help();  // a first try with nothing: what there is to do
        } else if (*parsed.exitCode != 0) {
            const std::string plain = plainUsageError(e, app, argc, argv);
            if (!plain.empty())
                parsed.message = plain + "\nRun with --help for more information.\n";
        }
    }
    return parsed;
}

}  // namespace quillorn::cli
