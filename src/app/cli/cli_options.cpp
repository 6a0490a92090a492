#include "app/cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/cli/suggestion.h"

namespace quillorn::cli {
namespace {

// "nesticle, nestopia, virtuanes, fceux or auto": every name --emulator takes.
std::string emulatorNames() {
    const std::vector<NamedChoice> names = namedChoices();
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i].name;
    }
    return text;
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

// Splits what follows the subcommand: save states are taken as views of argv
// and the rest (options, with the values of those that take one) is left for
// the parser. "--" ends the options; "-" alone is a path.
std::vector<const char*> splitSaveStates(int argc, const char* const* argv,
                                         const std::vector<const CLI::App*>& commands,
                                         std::vector<std::string_view>& saveStates) {
    std::vector<const char*> rest;
    const CLI::App* command = nullptr;
    bool onlyPaths = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i == 0 || command == nullptr) {
            rest.push_back(argv[i]);
            for (const CLI::App* c : commands) {
                if (i > 0 && arg == c->get_name()) command = c;
            }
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

std::vector<std::string> choiceNames() {
    std::vector<std::string> names;
    for (const NamedChoice& named : namedChoices()) names.emplace_back(named.name);
    return names;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& known) {
    const std::optional<std::string> nearest = nearestName(word, known);
    return nearest ? "; did you mean " + *nearest + "?" : std::string();
}

// A usage error worded for whoever typed it, or empty to keep the parser's own:
// a mistyped command or option with the name it is nearest to, and options
// that exclude each other by their names.
std::string plainUsageError(const CLI::ParseError& error, const CLI::App& app,
                            const CLI::App& extract) {
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        for (const CLI::Option* option : extract.get_options()) {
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
    if (!extract.parsed()) {
        // Before the command only --help and --version belong.
        for (const std::string& word : app.remaining()) {
            if (word.size() > 1 && word.front() == '-') {
                const std::string name = word.substr(0, word.find('='));
                return "Unknown option " + name + didYouMean(name, optionNames(app));
            }
            std::vector<std::string> commands;
            for (const CLI::App* command : app.get_subcommands({}))
                commands.push_back(command->get_name());
            const std::string hint = didYouMean(word, commands);
            std::string names;
            for (std::size_t i = 0; i < commands.size(); ++i)
                names += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i];
            const std::string known =
                commands.size() == 1 ? "; the command is " : "; the commands are ";
            return "Unknown command " + word + (hint.empty() ? known + names : hint);
        }
        return {};
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        for (const std::string& word : extract.remaining()) {
            const std::string name = word.substr(0, word.find('='));
            return "Unknown option " + name + didYouMean(name, optionNames(extract));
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
                                   didYouMean(emulator, choiceNames()) + " (" + emulatorNames() +
                                   ")");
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
    // season: a whole season's book from save states and the files written of them.
    SeasonOptions& season = parsed.season;
    std::string seasonEmulator;
    std::string seasonOffsets;
    CLI::App* seasonCommand =
        app.add_subcommand("season", "Add up a season: standings.csv, players.csv and season.html");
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
        ->add_option("--output-dir", season.outputDir,
                     "Folder for standings.csv, players.csv and season.html (default: here)")
        ->type_name("DIR");
    seasonCommand
        ->add_option("FILE", unused,
                     "Save states, player files, team files and combined files (after \"--\" "
                     "any name)")
        ->type_name("FILE");

    playerOpt->excludes(noPlayerOpt);
    teamOpt->excludes(noTeamOpt);
    combinedOpt->excludes(playerOpt)->excludes(teamOpt);

    try {
        const std::vector<const char*> rest =
            splitSaveStates(argc, argv, {extract, seasonCommand}, paths);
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
        if (!offsets.empty()) {
            const std::optional<DataOffsets> own = offsetsFrom(offsets);
            if (!own)
                throw CLI::ValidationError(
                    "--offsets: four non-negative offsets T,P,S,E expected, got '" + offsets + "'");
            o.choice = offsetsChoice(*own);
        } else if (!emulator.empty()) {
            const std::optional<SourceChoice> named = choiceNamed(emulator);
            if (!named)
                throw CLI::ValidationError("--emulator: unknown emulator '" + emulator + "'" +
                                           didYouMean(emulator, choiceNames()) + " (" +
                                           emulatorNames() + ")");
            o.choice = *named;
        }
        if (partial) o.choice = partialChoice(o.choice);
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
            const std::string plain =
                plainUsageError(e, app, seasonCommand->parsed() ? *seasonCommand : *extract);
            if (!plain.empty())
                parsed.message = plain + "\nRun with --help for more information.\n";
        }
    }
    return parsed;
}

}  // namespace quillorn::cli
