// The words quillorn-cli says things with: every message on standard error
// begins with the program's name, and a save state's failure is worded here.
// The page says and names what it reads the same way, so it composes these too.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "extract/game_number.h"
#include "input/failure.h"
#include "input/save_state.h"
#include "season/season_core.h"

namespace quillorn::cli {

// What begins every message: "quillorn-cli: what: why".
inline constexpr std::string_view messagePrefix = "quillorn-cli: ";
inline constexpr std::string_view warningPrefix = "quillorn-cli: warning: ";

// After a warning of what was read: the data looks wrong, most often because
// the save state was read as another emulator's.
inline constexpr std::string_view emulatorHint = " (is it the right emulator?)";

// How a front-end tells the player to choose how a file is read: the
// command line names its options, the page its controls. The rest of every
// message is the same words.
struct ChoiceWords {
    std::string_view chooseEmulator;  // "choose the emulator with --emulator"
    // The same where auto has tried every emulator and named those that could
    // be it: "choose the emulator with --emulator NAME".
    std::string_view chooseNamed;
    std::string_view autoReadsIt;     // "--emulator auto (the default) reads it"
    std::string_view withoutPartial;  // "without --partial"
    // Before the reason a file has no signature, where a front-end takes
    // files of every kind together (the page: "not a save state or a player
    // or team file"); empty: the reason alone.
    std::string_view neither = {};
};
inline constexpr ChoiceWords commandLineChoice{
    "choose the emulator with --emulator", "choose the emulator with --emulator NAME",
    "--emulator auto (the default) reads it", "without --partial"};

// What the command line says of a save state that cannot be read under
// choice, after its path: the reason, with a hint where another --emulator
// would read it.
std::string failureWords(const Failure& failure, const SourceChoice& choice,
                         const ChoiceWords& how = commandLineChoice);

// What the command line says of a message of the season book, after
// messagePrefix: "warning: " for a warning, the input's name (inputs are the
// names of the book's inputs, by index) and what it is about.
std::string bookMessageLine(const season::BookMessage& message, const SourceChoice& choice,
                            std::span<const std::string_view> inputs,
                            const ChoiceWords& how = commandLineChoice);

// A suggested name made safe as one file name inside a folder (the rule
// extract's names and a site's pages share).
using quillorn::safeFileName;

// A usage error as told on standard error: the prefix, the problem, and
// where to read more.
std::string usageMessage(std::string_view problem);

}  // namespace quillorn::cli
