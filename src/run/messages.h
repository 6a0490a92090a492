// The words of every message, once for every front-end: a file's name as a
// message shows it, why a save state cannot be read, what looks wrong with
// one that was read, and each message of the season book. Each front-end
// adds only its frame: the command line its "quillorn-cli: " before each
// line, a dialog its box, the page its list; and how its user chooses the
// emulator (ChoiceWords). No file system and no writer: the page composes
// these too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extract/extraction.h"
#include "input/failure.h"
#include "input/save_state.h"
#include "season/season_core.h"

namespace quillorn {

// A file's name as a message shows it: as given when it holds no character
// that would split or reorder the message; otherwise, as ls quotes it, whole
// in $'...' with each control character and each of Unicode's invisible
// format and bidi characters (U+200B, U+202E, ...) escaped (\n, \t and the
// like, any other as octal \ooo for each of its bytes), and ' and \ escaped.
// UTF-8 letters (accents among them) stay as they are, and so do bytes that
// are no UTF-8 (a name in a Windows code page shows as that code page shows
// it). The name is only shown so: the file is opened by its own bytes.
std::string shownName(std::string_view name);

// How a front-end's user chooses the way a save state is read, as its
// messages advise it: the command line by its options, the page by its
// Emulator list, a dialog by its buttons.
struct ChoiceWords {
    std::string_view chooseEmulator;  // after "; ": "choose the emulator with --emulator"
    // After "; ", once auto has tried every emulator's offsets (which the
    // reason names): "choose the emulator with --emulator NAME".
    std::string_view chooseOneOfThem;
    std::string_view autoReadsIt;  // after "; ": "--emulator auto (the default) reads it"
    std::string_view withNames;    // in brackets, how to read the names: "without --partial"
    // Before the reason a file has no signature, where a front-end takes
    // files of every kind together (the page: "not a save state or a player
    // or team file"); empty: the reason alone.
    std::string_view neither = {};
};
inline constexpr ChoiceWords optionChoiceWords{
    "choose the emulator with --emulator", "choose the emulator with --emulator NAME",
    "--emulator auto (the default) reads it", "without --partial"};
inline constexpr ChoiceWords listChoiceWords{
    "choose the emulator in the Emulator list above",
    "choose the emulator in the Emulator list above",
    "auto (the default) in the Emulator list above reads it", "without Partial",
    "not a save state or a player or team file"};
inline constexpr ChoiceWords buttonChoiceWords{
    "extract it with the button of the emulator that made it",
    "extract it with the button of the emulator that made it",
    "the button of any emulator reads it by its format",
    "with an emulator's own button, not its Partial"};

// "warning: ", before the name in a warning's line (after the command line's
// own name).
inline constexpr std::string_view warningWord = "warning: ";

// Why a save state cannot be read under choice: the reason, with a hint
// where another choice would read it.
std::string failureWords(const Failure& failure, const SourceChoice& choice,
                         const ChoiceWords& words);

// The line of a save state that cannot be read: "name: " and failureWords.
std::string failureLine(std::string_view name, const Failure& failure, const SourceChoice& choice,
                        const ChoiceWords& words);

// A warning of what looks wrong with the data read (dataWarnings), with the
// question it raises: " (is it the right emulator?)".
std::string dataWarningWords(std::string_view warning);

// The lines of what a save state read warns of: "warning: name: " and each
// data warning in its words, then how its game number was made (numberNote).
std::vector<std::string> readWarningLines(std::string_view name, const ReadState& read);

// What an emulator's name that names none is called: "unknown emulator 'x'".
std::string unknownEmulatorWords(std::string_view name);

// What a message of the season book says after its input's name: the input
// names are the book's inputs by index (the other input of a disagreement
// among them); choice is what the save states were read under.
std::string bookMessageWords(const season::BookMessage& message,
                             std::span<const std::string_view> inputs, const SourceChoice& choice,
                             const ChoiceWords& words);

// The line of a message of the season book: "warning: " for a warning, the
// input's name and ": " (none for NothingCounted), then bookMessageWords.
std::string bookMessageLine(const season::BookMessage& message,
                            std::span<const std::string_view> inputs, const SourceChoice& choice,
                            const ChoiceWords& words);

}  // namespace quillorn
