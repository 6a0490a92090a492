// The words quillorn-cli says things with: every message on standard error
// begins with the program's name, and a save state's failure is worded here.
#pragma once

#include <string>
#include <string_view>

#include "input/failure.h"
#include "input/save_state.h"

namespace quillorn::cli {

// What begins every message: "quillorn-cli: what: why".
inline constexpr std::string_view messagePrefix = "quillorn-cli: ";
inline constexpr std::string_view warningPrefix = "quillorn-cli: warning: ";

// After a warning of what was read: the data looks wrong, most often because
// the save state was read as another emulator's.
inline constexpr std::string_view emulatorHint = " (is it the right emulator?)";

// What the command line says of a save state that cannot be read under
// choice, after its path: the reason, with a hint where another --emulator
// would read it.
std::string failureWords(const Failure& failure, const SourceChoice& choice);

// A usage error as told on standard error: the prefix, the problem, and
// where to read more.
std::string usageMessage(std::string_view problem);

}  // namespace quillorn::cli
