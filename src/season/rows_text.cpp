#include "season/rows_text.h"

namespace quillorn::season {

RowKind firstRowKind(std::string_view text) {
    const std::size_t lf = text.find('\n');
    RowKind kind = RowKind::None;
    bool first = true;
    const auto take = [&](std::string_view line) {
        if (first) kind = line.size() > longestRow ? RowKind::None : rowKind(line);
        first = false;
    };
    LineSplitter lines;
    lines.feed(text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1), take);
    lines.end(take);
    return kind;
}

}  // namespace quillorn::season
