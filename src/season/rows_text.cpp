#include "season/rows_text.h"

namespace quillorn::season {

RowKind firstRowKind(std::string_view text) {
    // The first line, and no more of the text than it: a byte order mark, a
    // row and its CR LF at most (a longer first line is no row), so that a
    // save state costs a look at its first bytes.
    text = text.substr(0, std::min(text.size(), 3 + longestRow + 2));
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    RowKind kind = RowKind::None;
    bool first = true;
    const auto take = [&](std::string_view line) {
        if (first) kind = line.size() > longestRow ? RowKind::None : rowKind(line);
        first = false;
    };
    LineSplitter lines;
    lines.feed(text.substr(0, std::min(text.size(), end + 1)), take);
    lines.end(take);
    return kind;
}

}  // namespace quillorn::season
