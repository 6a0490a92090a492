#include "app/cli/usage_errors.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <optional>

#include "app/cli/suggestion.h"

namespace quillorn::cli {

// "a, b or c"; with "and", "a, b and c".
std::string oneOf(const std::vector<std::string>& names, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " " + std::string(last) + " " : ", ";
        text += names[i];
    }
    return text;
}

// The command of the command line: the first argument that names one.
const CLI::App* givenCommand(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        for (const CLI::App* command : app.get_subcommands({}))
            if (argv[i] == command->get_name()) return command;
    }
    return nullptr;
}

namespace {

// The names an option is given by: "--output-dir", "-h".
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    return names;
}

}  // namespace

std::string didYouMean(std::string_view word, const std::vector<std::string>& known) {
    const std::optional<std::string> meant = suggestedName(word, known);
    return meant ? "; did you mean " + *meant + "?" : std::string();
}

namespace {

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

}  // namespace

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

}  // namespace quillorn::cli
