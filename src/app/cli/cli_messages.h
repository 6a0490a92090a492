// The frame quillorn-cli says things in: every message on standard error
// begins with the program's name. The words themselves are every front-end's
// (run/messages.h): the command line adds its name and advises --emulator.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/messages.h"

namespace quillorn::cli {

// What begins every message: "quillorn-cli: what: why".
inline constexpr std::string_view messagePrefix = "quillorn-cli: ";

// What the command line says of a save state that cannot be read under
// choice, after its path: the reason, with a hint where another --emulator
// would read it.
inline std::string failureWords(const Failure& failure, const SourceChoice& choice) {
    return quillorn::failureWords(failure, choice, optionChoiceWords);
}

// What the command line says of a message of the season book, after
// messagePrefix: "warning: " for a warning, the input's name (inputs are the
// names of the book's inputs, by index) and what it is about.
inline std::string bookMessageLine(const season::BookMessage& message, const SourceChoice& choice,
                                   std::span<const std::string_view> inputs) {
    return quillorn::bookMessageLine(message, inputs, choice, optionChoiceWords);
}

// A usage error as told on standard error: the prefix, the problem, and
// where to read more.
std::string usageMessage(std::string_view problem);

}  // namespace quillorn::cli
