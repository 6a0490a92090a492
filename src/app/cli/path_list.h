// --files-from: the paths of a call read from a list, one a line (or ending
// in NUL bytes), for more paths than a command line can hold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillorn::cli {

// The list a command's paths are read from, when one is given. Its text is
// kept whole once read, and the command's paths are views of it, as the
// paths given on the command line itself are views of its arguments.
struct PathList {
    std::optional<std::string> file;  // "-" for standard input
    std::shared_ptr<const std::string> text;
};

// Reads list.file (from the descriptor standardInput for "-") and adds each
// of its paths to paths: every line, or with separator '\0' every piece ended
// by a NUL byte; empty ones are skipped. The system's words for why the list
// cannot be read, or "".
std::string readPathList(PathList& list, char separator, std::vector<std::string_view>& paths,
                         int standardInput = 0);

}  // namespace quillorn::cli
