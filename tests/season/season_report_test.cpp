// What the book writes: the CSV dialect, the escaping for the page, and the page.
#include "season/season_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillorn::season {
namespace {

// One case for both escaping suites below. The name becomes the end of the generated test's name,
// so it must be unique in its suite and hold only letters, digits and underscores.
struct TextCase {
    std::string name;
    std::string text;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TextCase. Failures then show the case's name in place of a dump of texts that hold NUL and
// control bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty, but its own type: each suite needs a separate fixture to run its own list of the shared
// TextCase.
class CsvFieldTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(csvField(GetParam().text), GetParam().expected);
}

// A comma, quote, CR or LF puts the field in quotes, with inner quotes doubled. A first character
// of =, +, -, @, tab or CR also gets an apostrophe, unless the whole field is a number: -2Q is
// guarded, -12 is left alone. Both rules meet in FormulaWithQuote: =" gains the apostrophe, its
// quote is doubled and the outer quotes go round it. A=B shows that only the first character
// counts.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(
        TextCase{"Plain", "NYG", "NYG"}, TextCase{"Empty", "", ""}, TextCase{"Space", "N Y", "N Y"},
        TextCase{"Comma", "A,B", "\"A,B\""}, TextCase{"Quote", "A\"B", "\"A\"\"B\""},
        TextCase{"LineFeed", "AB\n", "\"AB\n\""}, TextCase{"CarriageReturn", "A\rB", "\"A\rB\""},
        TextCase{"HighByte", "\xC9", "\xC9"},
        // What a spreadsheet would run as a formula.
        TextCase{"Formula", "=A1", "\"'=A1\""}, TextCase{"Plus", "+1X", "\"'+1X\""},
        TextCase{"Minus", "-2Q", "\"'-2Q\""}, TextCase{"At", "@AB", "\"'@AB\""},
        TextCase{"Tab", "\tAB", "\"'\tAB\""}, TextCase{"Cr", "\rAB", "\"'\rAB\""},
        TextCase{"FormulaWithQuote", "=\"", "\"'=\"\"\""}, TextCase{"NegativeNumber", "-12", "-12"},
        TextCase{"SignedDecimal", "+1.5", "+1.5"}, TextCase{"EqualsInside", "A=B", "A=B"}),
    [](const auto& info) { return info.param.name; });

class HtmlTextTest : public ::testing::TestWithParam<TextCase> {};

// The expected texts are pure escapes or bytes kept as they were, so a wrong decoding of one byte
// shows as a mismatch.
TEST_P(HtmlTextTest, EscapesMarkupAndBytesThatAreNoText) {
    EXPECT_EQ(htmlText(GetParam().text), GetParam().expected);
}

// Bytes that are not valid UTF-8 become one reference each by value: 0xC9 is 201, and the cut-off
// E2 82 gives 226 and 130. Controls become their visible pictures at 9216 plus the code, so LF
// (10) is 9226; Delete has its own, 9249. Nul needs the explicit length 3, or the string would end
// at the zero byte. RightToLeftOverride splits its literal because the e of "etats" would
// otherwise be read as part of the hex escape. EnDashKept shares its first two bytes with that
// override, so the third must be looked at too.
INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlTextTest,
    ::testing::Values(TextCase{"Plain", "NYG", "NYG"},
                      TextCase{"Markup", "<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
                      TextCase{"Utf8Kept", "caf\xC3\xA9", "caf\xC3\xA9"},
                      TextCase{"Latin1Byte", "\xC9T", "&#201;T"},
                      TextCase{"TruncatedUtf8", "A\xE2\x82", "A&#226;&#130;"},
                      TextCase{"OverlongUtf8", "\xC0\xAF", "&#192;&#175;"},
                      TextCase{"LineFeed", "AB\n", "AB&#9226;"},
                      TextCase{"Nul", std::string("A\0B", 3), "A&#9216;B"},
                      TextCase{"Delete", "\x7F", "&#9249;"},
                      // Plain bytes (space and tilde the first and last of them)
                      // kept a run at a time between the bytes that are not.
                      TextCase{"PlainRunsAroundMarkup", " ~A<B&C\x1F~ ", " ~A&lt;B&amp;C&#9247;~ "},
                      // Bidi and invisible format characters, visible.
                      TextCase{"RightToLeftOverride",
                               "week21\xE2\x80\xAE"
                               "etats.nst",
                               "week21&lt;U+202E&gt;etats.nst"},
                      TextCase{"FirstStrongIsolate", "A\xE2\x81\xA8", "A&lt;U+2068&gt;"},
                      TextCase{"ZeroWidthSpace", "\xE2\x80\x8B", "&lt;U+200B&gt;"},
                      TextCase{"ByteOrderMark", "\xEF\xBB\xBFX", "&lt;U+FEFF&gt;X"},
                      TextCase{"EnDashKept", "\xE2\x80\x93", "\xE2\x80\x93"}),
    [](const auto& info) { return info.param.name; });

// Makes both rows of one game from the two scores, so the sides cannot contradict each other.
TeamGame game(int number, const std::string& team1, const std::string& team2, int score1,
              int score2) {
    TeamGame g;
    g.rows[0] = {team1,           team2,           number,           score1,          score2,
                 score1 > score2, score1 < score2, score1 == score2, {score1, score2}};
    // The mirror of row 0: names and scores change places, and a win there is a loss here. At 3 to
    // 3 both rows are ties.
    g.rows[1] = {team2,           team1,           number,           score2,          score1,
                 score2 > score1, score2 < score1, score1 == score2, {score2, score1}};
    // Made from the number alone, so two games with the same number share it; the game order test
    // below adds two such games and still expects both.
    g.hash = static_cast<std::uint64_t>(number);
    return g;
}

// NYG's 20-14 win and 3-3 tie add up to 23 for, 17 against and a difference of 6; the other team
// has the same figures turned round. Its name holds a comma to show that team names go through the
// CSV quoting.
TEST(SeasonCsvTest, StandingsAreOneRecordPerTeamEndedByCrLf) {
    Season season;
    addTeamGame(season, game(1, "NYG", "A,B", 20, 14), 0);
    addTeamGame(season, game(2, "A,B", "NYG", 3, 3), 0);
    EXPECT_EQ(standingsCsv(season, standingsOrder(season)),
              "team,games,wins,losses,ties,points_for,points_against,point_difference\r\n"
              "NYG,2,1,0,1,23,17,6\r\n"
              "\"A,B\",2,0,1,1,17,23,-6\r\n");
}

// A game's player rows, each slot's first filled column holding the row's
// place in the game, team 2's QB2 injured.
PlayerGame players(int number, const std::string& team1, const std::string& team2) {
    PlayerGame players;
    // The first slotCount rows are team 1's and the rest team 2's, with the slot starting again
    // from 0 at the second team.
    for (int i = 0; i < playerRowsPerGame; ++i) {
        PlayerRow& r = players.rows[static_cast<std::size_t>(i)];
        r.own = i < slotCount ? team1 : team2;
        r.opp = i < slotCount ? team2 : team1;
        r.slot = i % slotCount;
        r.game = number;
        // The slot's first filled column.
        int column = firstStatColumn;
        while (!isFilledColumn(r.slot, column)) ++column;
        // Stats are indexed from firstStatColumn, so column 3 is element 0. The search above has
        // no upper bound: it relies on every slot having a filled column.
        r.stats[static_cast<std::size_t>(column - firstStatColumn)] = i;
        // With 25 slots a team, row 26 is slot 1 of team 2, its QB2.
        r.injured = i == 26;
    }
    players.hash = static_cast<std::uint64_t>(number);
    return players;
}

TEST(SeasonCsvTest, PlayersHaveEverySlotOfEveryTeamInStandingsOrder) {
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 0, 7), 0);
    addPlayerGame(season, players(1, "DAL", "NYG"), 0);
    const std::string csv = playersCsv(season, standingsOrder(season));
    const std::string header =
        "team,slot,games,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,"
        "29,30,games_injured\r\n";
    // Asserted, not expected, because the rows checked below mean nothing if the columns are not
    // these.
    ASSERT_TRUE(csv.starts_with(header));
    // NYG won, so its slots come first; its QB2 (row 27 of the game) was
    // injured and has its 26 in column 3.
    std::string qb2 = "\r\nNYG,QB2,1";
    // Builds the whole record, so a value in a wrong column or a stray one in an unfilled column
    // fails the search.
    for (int column = firstStatColumn; column <= lastStatColumn; ++column)
        qb2 += column == 3 ? ",26" : ",0";
    EXPECT_NE(csv.find(qb2 + ",1\r\n"), std::string::npos) << csv;
    EXPECT_LT(csv.find("NYG,P,"), csv.find("DAL,QB1,"));
    // One header and 25 records for each of the two teams: 51 line ends.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 * slotCount);
}

// Outputs in proportion to what was given: a team of team rows only is in
// the standings, and has no rows of zeros in players.csv nor totals tables.
TEST(SeasonCsvTest, TeamsWithNoPlayerRowsGetNoPlayerRowsNorTotals) {
    // Game 1 has team and player rows, game 2 team rows only, so PHI and WAS are known to the
    // season without any player figures.
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 0, 7), 0);
    addPlayerGame(season, players(1, "DAL", "NYG"), 0);
    addTeamGame(season, game(2, "PHI", "WAS", 3, 10), 1);
    const std::vector<std::size_t> order = standingsOrder(season);
    EXPECT_NE(standingsCsv(season, order).find("\r\nPHI,1,"), std::string::npos);
    const std::string csv = playersCsv(season, order);
    // Still 51 lines, as with two teams: the other two add none.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 * slotCount);
    EXPECT_EQ(csv.find("PHI"), std::string::npos);
    const std::string page = seasonPage(season, order);
    EXPECT_NE(page.find("<section class=\"team\" data-team=\"NYG\">"), std::string::npos);
    EXPECT_EQ(page.find("<section class=\"team\" data-team=\"PHI\">"), std::string::npos);
    EXPECT_EQ(page.find("<section class=\"team\" data-team=\"WAS\">"), std::string::npos);
    EXPECT_NE(page.find("<tr data-team=\"WAS\">"), std::string::npos);  // in the standings
}

// Added out of order on purpose. The two games numbered 2 are settled by team 1's name, where =
// (0x3D) comes before P (0x50). Teams stay in their given places even when team 2 won, as NYG did.
TEST(SeasonCsvTest, GamesAreInGameNumberOrderThenTeamOne) {
    Season season;
    addTeamGame(season, game(9, "NYG", "DAL", 20, 14), 0);
    addTeamGame(season, game(2, "PHI", "NYG", 3, 10), 0);
    addTeamGame(season, game(2, "=A1", "WAS", 7, 7), 0);
    EXPECT_EQ(gamesCsv(season),
              "game,team_1,points_1,team_2,points_2\r\n"
              "2,\"'=A1\",7,WAS,7\r\n"
              "2,PHI,3,NYG,10\r\n"
              "9,NYG,20,DAL,14\r\n");
}

TEST(SeasonCsvTest, LabelsNameTheirColumnsInThePlayersHeader) {
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 0, 7), 0);
    // Given out of column order, so they must be matched by column number and not by position.
    // They also go through the field quoting: one looks like a formula, one holds a comma.
    const ColumnLabel labels[] = {{7, "Passing yards"}, {3, "=cmd"}, {30, "Punt, yards"}};
    const std::string csv = playersCsv(season, standingsOrder(season), {"t", labels, {}});
    EXPECT_TRUE(csv.starts_with("team,slot,games,\"'=cmd\",4,5,6,Passing yards,8,"))
        << csv.substr(0, 80);
    EXPECT_NE(csv.find(",29,\"Punt, yards\",games_injured\r\n"), std::string::npos);
}

// The page's tables of season totals: one for each kind of slot, with only
// the columns that kind's rows fill.
TEST(SeasonPageTest, TotalsHaveOneTableForEachKindOfSlotWithItsColumns) {
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 0, 7), 0);
    addPlayerGame(season, players(1, "DAL", "NYG"), 0);
    const ColumnLabel labels[] = {{25, "Field goals"}};
    const std::string page = seasonPage(season, standingsOrder(season), {"t", labels, {}});
    // Starts at the first team's section, so the searches below find that team's tables. If there
    // is no such section, substr throws and the test fails.
    const std::string totals = page.substr(page.find("<section class=\"team\""));
    // Returns the first table head of that kind, up to its closing tag.
    const auto headOf = [&](int kind) {
        const std::size_t at = totals.find("data-kind=\"" + std::to_string(kind) + "\"");
        return totals.substr(at, totals.find("</thead>", at) - at);
    };
    // Collects the text of each heading cell. The space in "<th " keeps the search from matching
    // "<thead".
    const auto columns = [](const std::string& head) {
        std::vector<std::string> found;
        for (std::size_t at = head.find("<th "); at != std::string::npos;
             at = head.find("<th ", at + 1)) {
            const std::size_t start = head.find('>', at) + 1;
            found.push_back(head.substr(start, head.find("</th>", start) - start));
        }
        return found;
    };
    using Columns = std::vector<std::string>;
    // Columns 17 to 19 and Injured appear for both kinds 0 and 1; the later kinds have no Injured
    // column. In kind 3 the label stands in place of 25.
    EXPECT_EQ(columns(headOf(0)),
              (Columns{"Slot", "GP", "3", "4", "5", "6", "7", "17", "18", "19", "Injured"}));
    EXPECT_EQ(columns(headOf(1)), (Columns{"Slot", "GP", "8", "9", "10", "11", "12", "13", "14",
                                           "15", "16", "17", "18", "19", "Injured"}));
    EXPECT_EQ(columns(headOf(2)), (Columns{"Slot", "GP", "20", "21", "22", "23", "24"}));
    EXPECT_EQ(columns(headOf(3)), (Columns{"Slot", "GP", "Field goals", "26", "27", "28"}));
    EXPECT_EQ(columns(headOf(4)), (Columns{"Slot", "GP", "29", "30"}));
}

TEST(SeasonPageTest, IsSelfContainedAndEscapesWhatTheFilesGave) {
    Season season;
    addTeamGame(season, game(4, "<i>", "NYG", 14, 0), 0);
    // One path with slashes and one with backslashes: both must be cut to the base name, whatever
    // system the test runs on.
    const std::string_view files[] = {"/home/commissioner/saves/a&b.nst", "c\\d\\week2.nst"};
    const std::string page = seasonPage(season, standingsOrder(season), {"League <1>", {}, files});
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("@media print"), std::string::npos);
    EXPECT_NE(page.find("<title>League &lt;1&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>League &lt;1&gt;</h1>"), std::string::npos);
    // The inputs given, by base name: a posted page shows no one's folders.
    EXPECT_NE(page.find("1 game counted, from 2 files."), std::string::npos);
    EXPECT_NE(page.find("<li><bdi>a&amp;b.nst</bdi></li><li><bdi>week2.nst</bdi></li>"),
              std::string::npos);
    EXPECT_EQ(page.find("commissioner"), std::string::npos);
    EXPECT_NE(page.find("data-team=\"&lt;i&gt;\""), std::string::npos);
    EXPECT_NE(page.find("<bdi>&lt;i&gt;</bdi>"), std::string::npos);
    // The raw name must appear nowhere, so one unescaped use fails even when the others are right.
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    // Anything that would fetch from elsewhere or run a script. The search covers the whole page,
    // so even an address in plain text would fail it.
    for (const std::string_view outside :
         {"http:", "https:", "<script", "<link", "@import", "url("})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    for (const std::string_view id :
         {"id=\"standings\"", "id=\"results\"", "id=\"charts\"", "id=\"totals\""})
        EXPECT_NE(page.find(id), std::string::npos) << id;
    // The result, the winner marked; each team's chart names its game.
    EXPECT_NE(page.find("<tr><td>4</td><td class=\"won\"><bdi>&lt;i&gt;</bdi></td><td "
                        "class=\"won\">14</td><td><bdi>NYG</bdi></td><td>0</td></tr>"),
              std::string::npos);
    // Counts the charts whose list of games is exactly 4: one for each of the two teams.
    std::size_t charts = 0;
    for (std::size_t at = page.find("data-games=\"4\""); at != std::string::npos;
         at = page.find("data-games=\"4\"", at + 1))
        ++charts;
    EXPECT_EQ(charts, 2u);
}

}  // namespace
}  // namespace quillorn::season
