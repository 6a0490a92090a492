// --files-from: the paths of a call read from a list, one a line (or ending
// in NUL bytes), for more paths than a command line can hold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/file_identity.h"

namespace quillorn::cli {

// The list a command's paths are read from, when one is given. Its text is
// kept whole once read, and the command's paths are views of it, as the
// paths given on the command line itself are views of its arguments.
struct PathList {
    std::optional<std::string> file;  // "-" for standard input
    std::shared_ptr<const std::string> text;
    // The file it was read from, when a regular one: never an output of the call.
    std::optional<FileIdentity> identity;
};

// Why a list was not read: the words after "--files-from LIST: ", and
// whether it is the call that is wrong (a usage error) rather than the list.
struct ListProblem {
    std::string words;  // empty: the list was read
    bool usage = false;
};

// Reads list.file (from the descriptor standardInput for "-"; a negative one
// is a standard input that was closed) and adds each of its paths to paths:
// every line, a CR before its LF dropped, or with separator '\0' every piece
// ended by a NUL byte; empty ones are skipped. A list of lines that holds a
// NUL byte is refused, as a usage error: its paths end in NUL bytes, which
// --null reads. Sets list.identity when the list is a regular file.
ListProblem readPathList(PathList& list, char separator, std::vector<std::string_view>& paths,
                         int standardInput = 0);

}  // namespace quillorn::cli
