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
// at an LF, a CR LF or a lone CR (as an old Mac's editor ends it); the last
// line needs no line end. A UTF-8 byte order mark at the start of the text
// is no part of its first line. Blank lines (empty, or spaces and tabs) are
// given as empty lines only when a line that is not blank follows: blank
// lines at the end of a text are none. A line longer than longest is kept
// only to longest + 1 bytes (enough to tell it is too long), so that a line
// of any length costs no more memory than that.
class LineSplitter {
  public:
    explicit LineSplitter(std::size_t longest = longestRow) : longest_(longest) {}

    // Calls line(text) for each line that block completes, in order.
    template <typename Line>
    void feed(std::string_view block, Line&& line) {
        while (!block.empty()) {
            if (afterCr_) {
                afterCr_ = false;
                if (block.front() == '\n') {
                    block.remove_prefix(1);
                    continue;
                }
            }
            const std::size_t end = lineEnd(block);
            if (end == std::string_view::npos) {
                hold(block);
                return;
            }
            afterCr_ = block[end] == '\r';
            const std::string_view piece = block.substr(0, end);
            block.remove_prefix(end + 1);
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
    // Where the first line of text ends (its CR or LF), or npos. One pass
    // over the bytes: the lines of rows are short.
    static std::size_t lineEnd(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || text[i] == '\r') return i;
        }
        return std::string_view::npos;
    }

    void hold(std::string_view piece) {
        const std::size_t room = longest_ + 1 - std::min(held_.size(), longest_ + 1);
        held_.append(piece.substr(0, room));
        if (piece.size() > room) cut_ = true;
    }

    template <typename Line>
    void deliver(std::string_view text, Line& line) {
        if (first_ && text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
        first_ = false;
        if (!cut_ && text.find_first_not_of(" \t") == std::string_view::npos) {
            ++blank_;
            return;
        }
        for (; blank_ > 0; --blank_) line(std::string_view());
        line(text);
    }

    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::size_t longest_;
    std::string held_;       // the line begun in an earlier block
    bool cut_ = false;       // held_ is the head of a longer line
    bool afterCr_ = false;   // the last line ended with a CR: an LF next is its end too
    bool first_ = true;      // no line given yet: a byte order mark is skipped
    std::size_t blank_ = 0;  // blank lines not given yet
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
// whatever its later lines are (a blank first line is no row); any other is
// read as a save state. text may be the head of a longer file.
RowKind firstRowKind(std::string_view text);

}  // namespace quillorn::season
