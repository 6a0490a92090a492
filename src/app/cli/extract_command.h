#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "app/cli/cli_options.h"

namespace quillorn::cli {

// A suggested name made safe as one file name inside a folder: every byte a
// name cannot hold safely becomes "_".
std::string safeFileName(std::string_view name);

// Extracts every save state; reports written paths to out and failures to err.
// Returns the exit status: 0 when all went well, 1 when anything failed.
int runExtract(const ExtractOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quillorn::cli
