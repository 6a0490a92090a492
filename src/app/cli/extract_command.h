// quillorn-cli extract: the player and team files of each save state.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "app/cli/cli_options.h"
#include "app/cli/standard_output.h"
#include "input/failure.h"
#include "input/save_state.h"

namespace quillorn::cli {

// A suggested name made safe as one file name inside a folder: every byte a
// name cannot hold safely becomes "_".
std::string safeFileName(std::string_view name);

// Extracts every save state; lists written paths on out (unless a file goes
// there itself) and tells failures on err. Returns the exit status: 0 when all
// went well, 1 when anything failed, 2 when the outputs named on the command
// line name one file twice or a save state (then nothing is written).
int runExtract(const ExtractOptions& options, StandardOutput& out, std::ostream& err);

}  // namespace quillorn::cli
