// What the book writes: the CSV dialect, the escaping for the page, and the page.
#include "season/season_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillorn::season {
namespace {

struct TextCase {
    std::string name;
    std::string text;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFieldTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(csvField(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTest,
                         ::testing::Values(TextCase{"Plain", "NYG", "NYG"},
                                           TextCase{"Empty", "", ""},
                                           TextCase{"Space", "N Y", "N Y"},
                                           TextCase{"Comma", "A,B", "\"A,B\""},
                                           TextCase{"Quote", "A\"B", "\"A\"\"B\""},
                                           TextCase{"LineFeed", "AB\n", "\"AB\n\""},
                                           TextCase{"CarriageReturn", "A\rB", "\"A\rB\""},
                                           TextCase{"HighByte", "\xC9", "\xC9"}),
                         [](const auto& info) { return info.param.name; });

class HtmlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HtmlTextTest, EscapesMarkupAndBytesThatAreNoText) {
    EXPECT_EQ(htmlText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, HtmlTextTest,
                         ::testing::Values(TextCase{"Plain", "NYG", "NYG"},
                                           TextCase{"Markup", "<b>&\"'",
                                                    "&lt;b&gt;&amp;&quot;&#39;"},
                                           TextCase{"Utf8Kept", "caf\xC3\xA9", "caf\xC3\xA9"},
                                           TextCase{"Latin1Byte", "\xC9T", "&#201;T"},
                                           TextCase{"TruncatedUtf8", "A\xE2\x82", "A&#226;&#130;"},
                                           TextCase{"OverlongUtf8", "\xC0\xAF", "&#192;&#175;"},
                                           TextCase{"LineFeed", "AB\n", "AB&#9226;"},
                                           TextCase{"Nul", std::string("A\0B", 3), "A&#9216;B"},
                                           TextCase{"Delete", "\x7F", "&#9249;"}),
                         [](const auto& info) { return info.param.name; });

TeamGame game(int number, const std::string& team1, const std::string& team2, int score1,
              int score2) {
    TeamGame g;
    g.rows[0] = {team1,  team2,           number,          score1,
                 score2, score1 > score2, score1 < score2, score1 == score2};
    g.rows[1] = {team2,  team1,           number,          score2,
                 score1, score2 > score1, score2 < score1, score1 == score2};
    g.hash = static_cast<std::uint64_t>(number);
    return g;
}

TEST(SeasonCsvTest, StandingsAreOneRecordPerTeamEndedByCrLf) {
    Season season;
    addTeamGame(season, game(1, "NYG", "A,B", 20, 14), 0);
    addTeamGame(season, game(2, "A,B", "NYG", 3, 3), 0);
    EXPECT_EQ(standingsCsv(season),
              "team,games,wins,losses,ties,points_for,points_against,point_difference\r\n"
              "NYG,2,1,0,1,23,17,6\r\n"
              "\"A,B\",2,0,1,1,17,23,-6\r\n");
}

TEST(SeasonCsvTest, PlayersHaveEverySlotOfEveryTeamInStandingsOrder) {
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 0, 7), 0);
    PlayerGame players;
    for (int i = 0; i < playerRowsPerGame; ++i) {
        PlayerRow& r = players.rows[static_cast<std::size_t>(i)];
        r.own = i < slotCount ? "DAL" : "NYG";
        r.opp = i < slotCount ? "NYG" : "DAL";
        r.slot = i % slotCount;
        r.game = 1;
        r.stats[static_cast<std::size_t>(i % statCount)] = i;
        r.injured = i == 26;
    }
    addPlayerGame(season, players, 0);
    const std::string csv = playersCsv(season);
    const std::string header =
        "team,slot,games,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,"
        "29,30,games_injured\r\n";
    ASSERT_TRUE(csv.starts_with(header));
    // NYG won, so its slots come first; its QB2 (row 27 of the game) was
    // injured and has its 26 in column 3 + 26.
    std::string qb2 = "\r\nNYG,QB2,1";
    for (int column = firstStatColumn; column <= lastStatColumn; ++column)
        qb2 += column == 29 ? ",26" : ",0";
    EXPECT_NE(csv.find(qb2 + ",1\r\n"), std::string::npos) << csv;
    EXPECT_LT(csv.find("NYG,P,"), csv.find("DAL,QB1,"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 * slotCount);
}

TEST(SeasonPageTest, IsSelfContainedAndEscapesWhatTheFilesGave) {
    Season season;
    addTeamGame(season, game(4, "<i>", "NYG", 14, 0), 0);
    const std::string_view files[] = {"saves/a&b.nst"};
    const std::string page = seasonPage(season, files);
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    EXPECT_NE(page.find("1 game counted, from 1 file."), std::string::npos);
    EXPECT_NE(page.find("<li>saves/a&amp;b.nst</li>"), std::string::npos);
    EXPECT_NE(page.find("data-team=\"&lt;i&gt;\""), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    for (const std::string_view outside :
         {"http:", "https:", "<script", "<link", "@import", "url("})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // One mark per game in each of the two teams' charts.
    std::size_t marks = 0;
    for (std::size_t at = page.find("<g class=\"game\""); at != std::string::npos;
         at = page.find("<g class=\"game\"", at + 1))
        ++marks;
    EXPECT_EQ(marks, 2u);
}

}  // namespace
}  // namespace quillorn::season
