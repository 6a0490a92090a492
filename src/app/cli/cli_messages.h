// How the command line words a save state it cannot read or whose data look
// wrong, and how it names a file from a suggested name: the page says and
// names the same, so both front-ends compose these.
#pragma once

#include <string>
#include <string_view>

#include "input/failure.h"
#include "input/save_state.h"

namespace quillorn::cli {

// What the command line says of a save state that cannot be read under
// choice, after its path: the reason, with a hint where another --emulator
// would read it.
std::string failureWords(const Failure& failure, const SourceChoice& choice);

// What it says of data that look wrong (a warning of dataWarnings), after
// "warning: " and the save state's path.
std::string warningWords(std::string_view warning);

// A suggested name made safe as one file name inside a folder: every byte a
// name cannot hold safely becomes "_".
std::string safeFileName(std::string_view name);

}  // namespace quillorn::cli
