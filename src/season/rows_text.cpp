#include "season/rows_text.h"

namespace quillorn::season {

RowKind firstRowKind(std::string_view text) {
    // The first line, and no more of the text than it.
    const std::size_t end = text.find_first_of("\r\n");
    RowKind kind = RowKind::None;
    bool first = true;
    const auto take = [&](std::string_view line) {
        if (first) kind = line.size() > longestRow ? RowKind::None : rowKind(line);
        first = false;
    };
    LineSplitter lines;
    lines.feed(text.substr(0, end == std::string_view::npos ? text.size() : end + 1), take);
    lines.end(take);
    return kind;
}

}  // namespace quillorn::season
