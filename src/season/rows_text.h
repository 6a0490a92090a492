// The text of a rows or labels file as lines: the one rule of where a line
// ends, over a text held whole or fed a block at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "season/season_rows.h"

namespace quillorn::season {

// Splits a text into its lines, fed whole or a block at a time: a line ends
// at an LF, and a CR before it is no part of the line; the last line needs
// no line end. A line longer than longest is kept only to longest + 1 bytes
// (enough to tell it is too long), so that a line of any length costs no
// more memory than that.
class LineSplitter {
  public:
    explicit LineSplitter(std::size_t longest = longestRow) : longest_(longest) {}

    // Calls line(text) for each line that block completes, in order.
    template <typename Line>
    void feed(std::string_view block, Line&& line) {
        while (!block.empty()) {
            const std::size_t lf = block.find('\n');
            if (lf == std::string_view::npos) {
                hold(block);
                return;
            }
            const std::string_view piece = block.substr(0, lf);
            block.remove_prefix(lf + 1);
            if (held_.empty() && !cut_) {
                deliver(piece, line);
                continue;
            }
            hold(piece);
            deliver(held_, line);
            held_.clear();
            cut_ = false;
        }
    }

    // Calls line(text) for the last line, if the text did not end with a
    // line end.
    template <typename Line>
    void end(Line&& line) {
        if (held_.empty() && !cut_) return;
        deliver(held_, line);
        held_.clear();
        cut_ = false;
    }

  private:
    void hold(std::string_view piece) {
        const std::size_t room = longest_ + 1 - std::min(held_.size(), longest_ + 1);
        held_.append(piece.substr(0, room));
        if (piece.size() > room) cut_ = true;
    }

    template <typename Line>
    void deliver(std::string_view text, Line& line) {
        if (!cut_ && text.ends_with('\r')) text.remove_suffix(1);
        line(text);
    }

    std::size_t longest_;
    std::string held_;  // the line begun in an earlier block
    bool cut_ = false;  // held_ is the head of a longer line
};

// Calls line(text) for each line of a text held whole.
template <typename Line>
void forEachLine(std::string_view text, Line&& line, std::size_t longest = longestRow) {
    LineSplitter lines(longest);
    lines.feed(text, line);
    lines.end(line);
}

// What the first line of a file's text is: a row of either kind, or none. A
// file that begins with a row is a rows file (no save state begins with one),
// whatever its later lines are; any other is read as a save state. text may
// be the head of a longer file.
RowKind firstRowKind(std::string_view text);

}  // namespace quillorn::season
