// The one line splitter of rows and labels files: the same lines whether the
// text is held whole or fed a block at a time, cut anywhere.
#include "season/rows_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// One case: text is the input, lines what the splitter must give for it, without line ends. The
// name also becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores.
struct Text {
    std::string name;
    std::string text;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// bytes.
void PrintTo(const Text& c, std::ostream* os) {
    *os << c.name;
}

// Small, so that short texts can pass the limit: the 16 bytes of LongLine may come back as just
// "012345678".
constexpr std::size_t longest = 8;

// Whether lines are the lines expected: a line longer than longest may come
// as its first longest + 1 bytes (enough to tell it is too long).
bool sameLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    if (lines.size() != expected.size()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An expected line of exactly 8 bytes gets no such leeway and must match in full.
        const bool cut =
            expected[i].size() > longest && lines[i] == expected[i].substr(0, longest + 1);
        if (lines[i] != expected[i] && !cut) return false;
    }
    return true;
}

class LineSplitterTest : public ::testing::TestWithParam<Text> {};

TEST_P(LineSplitterTest, GivesTheSameLinesWholeAndCutAnywhere) {
    const Text& c = GetParam();
    const std::string_view text = c.text;
    // The two cuts make three pieces, some of them empty. Six bytes give 28 splits, among them one
    // between a CR and its LF and, in ByteOrderMark, one after each byte of the mark.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        for (std::size_t second = cut; second <= text.size(); ++second) {
            std::vector<std::string> lines;
            const auto take = [&](std::string_view line) { lines.emplace_back(line); };
            LineSplitter splitter(longest);
            splitter.feed(text.substr(0, cut), take);
            splitter.feed(text.substr(cut, second - cut), take);
            splitter.feed(text.substr(second), take);
            // A last line without a line end, such as "a,b", is known to be complete only here.
            splitter.end(take);
            EXPECT_TRUE(sameLines(lines, c.lines))
                << "cut at " << cut << " and " << second << ": " << ::testing::PrintToString(lines);
        }
    }
    std::vector<std::string> whole;
    forEachLine(
        text, [&](std::string_view line) { whole.emplace_back(line); }, longest);
    EXPECT_TRUE(sameLines(whole, c.lines)) << ::testing::PrintToString(whole);
}

// Blank lines count when a later line has text, but a run of them at the end is dropped, even one
// holding spaces and tabs.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineSplitterTest,
    ::testing::Values(
        Text{"Empty", "", {}}, Text{"OneLineWithoutEnd", "a,b", {"a,b"}},
        Text{"CrLf", "a\r\nb\r\n", {"a", "b"}}, Text{"Lf", "a\nb", {"a", "b"}},
        Text{"CrBeforeTheEnd", "a\r", {"a"}},
        Text{"BlankLineInTheMiddle", "a\r\n\r\nb", {"a", "", "b"}},
        Text{"LongLine", "ab\r\n0123456789ABCDEF\r\nc", {"ab", "0123456789ABCDEF", "c"}},
        Text{"LongLastLine", "ab\n0123456789\r", {"ab", "0123456789"}},
        Text{"CrOnly", "a\rb\r", {"a", "b"}},
        Text{"MixedEnds", "a\r\n\rb\nc\r", {"a", "", "b", "c"}},
        Text{"ByteOrderMark",
             "\xEF\xBB\xBF"
             "a\r\nb",
             {"a", "b"}},
        Text{"ByteOrderMarkOnlyAtTheStart",
             "a\n\xEF\xBB\xBF"
             "b",
             {"a",
              "\xEF\xBB\xBF"
              "b"}},
        Text{"BlankLinesAtTheEnd", "a\r\n\r\n \t\r\n\n", {"a"}},
        Text{"BlankLinesFirst", "\n\r\na", {"", "", "a"}}),
    [](const auto& info) { return info.param.name; });

TEST(FirstRowKindTest, TellsRowsFromOtherTextByTheFirstLine) {
    const std::string team = "NYG,7,120,250,-3,300,18,15,7,0,0,7,0,0,0,7,14,7,1,0,0,DAL,QB1";
    EXPECT_EQ(firstRowKind(team + "\r\nanything"), RowKind::Team);
    EXPECT_EQ(firstRowKind(team), RowKind::Team);
    EXPECT_EQ(firstRowKind("Week 3\n" + team), RowKind::None);
    // One byte over the limit.
    EXPECT_EQ(firstRowKind(std::string(longestRow + 1, 'A')), RowKind::None);
    EXPECT_EQ(firstRowKind(""), RowKind::None);
    EXPECT_EQ(firstRowKind("\xEF\xBB\xBF" + team + "\r"), RowKind::Team);
    EXPECT_EQ(firstRowKind(team + "\rWeek 3"), RowKind::Team);
    // The blank line is itself the first line, so the row after it is not looked at.
    EXPECT_EQ(firstRowKind("\r\n" + team), RowKind::None);
}

}  // namespace
}  // namespace quillorn::season
