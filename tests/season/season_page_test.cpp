// The book's page made from its template: a league's own season.mustache,
// one that is no template, what the page's record holds, and names from the
// files and the league file shown as text whatever they hold.
#include "season/season_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "season/league_book.h"

namespace quillorn::season {
namespace {

TeamGame game(int number, const std::string& team1, const std::string& team2, int score1,
              int score2) {
    TeamGame g;
    g.rows[0] = {team1,           team2,           number,           score1,          score2,
                 score1 > score2, score1 < score2, score1 == score2, {score1, score2}};
    g.rows[1] = {team2,           team1,           number,           score2,          score1,
                 score2 > score1, score2 < score1, score1 == score2, {score2, score1}};
    g.hash = static_cast<std::uint64_t>(number) * 1000 + static_cast<std::uint64_t>(score1);
    return g;
}

// A game's player rows, every filled column of each slot holding 10 plus its
// row's place in the game.
PlayerGame players(int number, const std::string& team1, const std::string& team2) {
    PlayerGame players;
    for (int i = 0; i < playerRowsPerGame; ++i) {
        PlayerRow& r = players.rows[static_cast<std::size_t>(i)];
        r.own = i < slotCount ? team1 : team2;
        r.opp = i < slotCount ? team2 : team1;
        r.slot = i % slotCount;
        r.game = number;
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (isFilledColumn(r.slot, column))
                r.stats[static_cast<std::size_t>(column - firstStatColumn)] = 10 + i;
        }
    }
    players.hash = static_cast<std::uint64_t>(number);
    return players;
}

PageTemplate parsed(std::string_view text) {
    Result<PageTemplate> view = PageTemplate::parse(seasonTemplateName, text);
    EXPECT_TRUE(view.ok()) << view.failure().reason;
    return *view;
}

Season twoGames() {
    Season season;
    addTeamGame(season, game(1, "DAL", "NYG", 7, 21), 0);
    addPlayerGame(season, players(1, "DAL", "NYG"), 0);
    addTeamGame(season, game(2, "NYG", "PHI", 10, 10), 1);
    return season;
}

TEST(SeasonPageTemplateTest, ALeaguesOwnTemplateTakesThePlaceOfTheBuiltInOne) {
    const Season season = twoGames();
    const std::vector<std::size_t> order = standingsOrder(season);
    const std::string builtin = seasonPage(season, order, {"Our book", {}, {}});
    // The built-in template with its heading changed: that line alone differs.
    std::string text(builtinSeasonTemplate());
    const std::string heading = "<h1>{{title}}</h1>";
    ASSERT_NE(text.find(heading), std::string::npos);
    text.replace(text.find(heading), heading.size(), "<h1 class=\"own\">Ours: {{title}}</h1>");
    const PageTemplate own = parsed(text);
    std::string expected = builtin;
    expected.replace(expected.find("<h1>Our book</h1>"), 17,
                     "<h1 class=\"own\">Ours: Our book</h1>");
    EXPECT_EQ(seasonPage(season, order, {"Our book", {}, {}, &own}), expected);
    // One of the league's own from nothing, over the names the page offers.
    const PageTemplate small = parsed(
        "{{title}}: {{gamesCounted}} game{{^oneGame}}s{{/oneGame}}\n"
        "{{#standings}}{{abbreviation}} {{percentage}}{{^percentage}}-{{/percentage}} "
        "{{difference}}\n{{/standings}}"
        "{{#results}}{{game}} {{team1}} {{points1}}{{#won1}}*{{/won1}} "
        "{{team2}} {{points2}}{{#won2}}*{{/won2}}{{#tie}} tie{{/tie}}\n"
        "{{/results}}{{^hasLeague}}no league{{/hasLeague}}");
    EXPECT_EQ(seasonPage(season, order, {"<b>", {}, {}, &small}),
              "&lt;b&gt;: 2 games\n"
              "NYG .750 +14\nPHI .500 0\nDAL .000 -14\n"
              "1 DAL 7 NYG 21*\n2 NYG 10 PHI 10 tie\n"
              "no league");
}

// The lists that grow with the games are made item by item as the page is
// rendered: still lists to a template, empty or not, nested or not.
TEST(SeasonPageTemplateTest, ItsLongListsAreListsEmptyOrNot) {
    const PageTemplate own = parsed(
        "{{#results}}{{game}}{{#tie}} tie{{/tie}}\n{{/results}}"
        "{{^results}}no results\n{{/results}}"
        "{{#charts}}{{team}}{{#numbers}} {{game}}{{/numbers}};{{/charts}}"
        "{{^charts}}no charts{{/charts}}|"
        "{{#files}}[{{.}}]{{/files}}{{^files}}no files{{/files}}");
    const Season season = twoGames();
    EXPECT_EQ(seasonPage(season, standingsOrder(season), {"Our book", {}, {}, &own}),
              "1\n2 tie\nNYG 1 2;PHI 2;DAL 1;|no files");
    const Season none;
    const std::vector<std::string_view> files{"a.nst", "b.nst"};
    EXPECT_EQ(seasonPage(none, standingsOrder(none), {"Our book", {}, files, &own}),
              "no results\nno charts|[a.nst][b.nst]");
}

// A long list named again inside its own items, inside another long list's
// items, after an inverted section of it and as a plain name: each is the
// whole list wherever the template names it, and each item's names are its
// own (none left from the item before).
TEST(SeasonPageTemplateTest, ItsLongListsAreWholeWhereverTheyAreNamed) {
    const PageTemplate own = parsed(
        "{{^results}}none{{/results}}{{results}}"
        "{{#results}}{{game}}{{#won2}}*{{/won2}}{{#tie}}={{/tie}}:"
        "{{#results}}{{game}}{{/results}};{{/results}}|"
        "{{#charts}}{{team}}({{#files}}{{.}}{{#results}}{{game}}{{/results}}{{/files}}){{/charts}}|"
        "{{#files}}{{.}}{{/files}}");
    const Season season = twoGames();
    const std::vector<std::string_view> files{"a.nst", "b.nst"};
    EXPECT_EQ(seasonPage(season, standingsOrder(season), {"Our book", {}, files, &own}),
              "1*:12;2=:12;|NYG(a.nst12b.nst12)PHI(a.nst12b.nst12)DAL(a.nst12b.nst12)|"
              "a.nstb.nst");
}

struct BrokenTemplate {
    std::string name;
    std::string text;
};

void PrintTo(const BrokenTemplate& c, std::ostream* os) {
    *os << c.name;
}

class BrokenSeasonTemplateTest : public ::testing::TestWithParam<BrokenTemplate> {};

TEST_P(BrokenSeasonTemplateTest, IsRefusedByItsNameWithTheReason) {
    const Result<PageTemplate> view = PageTemplate::parse(seasonTemplateName, GetParam().text);
    ASSERT_FALSE(view.ok());
    EXPECT_EQ(view.failure().kind, Failure::Kind::Damaged);
    EXPECT_EQ(view.failure().path, "season.mustache");
    EXPECT_FALSE(view.failure().reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenSeasonTemplateTest,
    ::testing::Values(BrokenTemplate{"SectionNeverClosed", "<ul>{{#standings}}<li>"},
                      BrokenTemplate{"TagNeverEnded", "<h1>{{title</h1>"},
                      BrokenTemplate{"SectionClosedByAnother", "{{#results}}{{/standings}}"}),
    [](const auto& info) { return info.param.name; });

TEST(SeasonPageRecordTest, HoldsEveryFigureOfThePageWorkedOut) {
    Season season = twoGames();
    addPlayerGame(season, players(3, "WAS", "SF"), 2);  // player rows alone: no team games
    const std::vector<std::size_t> order = standingsOrder(season);
    const std::string_view files[] = {"saves/week1.nst", "C:\\saves\\week2.nst"};
    const SeasonPage page = seasonPageOf(season, order, {"t", {}, files});
    EXPECT_EQ(page.games, 3U);
    ASSERT_EQ(page.files.size(), 2U);
    EXPECT_EQ(page.files[0], "week1.nst");
    EXPECT_EQ(page.files[1], "week2.nst");
    EXPECT_FALSE(page.league);
    ASSERT_EQ(page.standings.size(), 5U);
    EXPECT_EQ(page.standings[0].abbreviation, "NYG");
    EXPECT_EQ(page.standings[0].percentage, ".750");
    EXPECT_EQ(page.standings[0].difference, "+14");
    EXPECT_EQ(page.standings[4].games, 0);
    EXPECT_EQ(page.standings[4].percentage, "");  // the page shows a dash
    ASSERT_EQ(page.results.size(), 2U);
    EXPECT_TRUE(page.results[0].team2.won);
    EXPECT_FALSE(page.results[0].team1.won);
    EXPECT_TRUE(page.results[1].tie);
    // The charts' one scale: the most points of any game, up to a multiple of 10.
    EXPECT_EQ(page.charts.scaleTop, 30);
    ASSERT_EQ(page.charts.charts.size(), 5U);
    const PageChart nyg = page.charts.charts[0];
    EXPECT_EQ(nyg.team, "NYG");
    EXPECT_EQ(nyg.games, "1 2");
    ASSERT_EQ(page.charts.rules.size(), 3U);
    EXPECT_EQ(page.charts.rules[1].points, 15);
    EXPECT_EQ(page.charts.rules[0].y - page.charts.rules[2].y, 100);  // the plot's height
    EXPECT_EQ(nyg.numbers.size(), 2U);
    // NYG's bars: 21 and 10 points for (70 and 33 pixels of 100 for 30).
    EXPECT_EQ(nyg.forBars, "M28 106v-70h6v70m10 0v-33h6v33m10 0");
    // Totals only of the teams with player rows; each kind's filled columns.
    ASSERT_EQ(page.totals.size(), 4U);
    EXPECT_EQ(page.totals[0].team, "NYG");
    ASSERT_EQ(page.kinds.size(), slotKinds.size());
    EXPECT_EQ(page.kinds[0].name, "Quarterbacks");
    EXPECT_TRUE(page.kinds[0].hasInjured);
    EXPECT_FALSE(page.kinds[4].hasInjured);
    const PageSlotLine& qb1 = page.totals[0].kinds[0][0];
    EXPECT_EQ(qb1.slot, "QB1");
    EXPECT_EQ(qb1.games, 1);
    EXPECT_EQ(qb1.values, std::vector<std::int64_t>(page.kinds[0].columns.size(), 35));
}

TEST(SeasonPageRecordTest, NumbersTheGamesUnderTheBarsUpToSixtyGames) {
    for (const int games : {60, 61}) {
        Season season;
        for (int g = 0; g < games; ++g)
            addTeamGame(season, game(g % 100, g < 40 ? "NYG" : "PHI", g < 40 ? "DAL" : "NYG", g, 3),
                        0);
        const SeasonPage page = seasonPageOf(season, standingsOrder(season));
        for (std::size_t i = 0; i < page.charts.charts.size(); ++i) {
            const PageChart chart = page.charts.charts[i];
            const std::size_t played = chart.team == "NYG"   ? games
                                       : chart.team == "DAL" ? 40
                                                             : games - 40;
            EXPECT_EQ(chart.numbers.size(), played > 60 ? 0 : played) << chart.team << " " << games;
        }
    }
}

// A name that holds markup, or the controls that turn text around, shows as
// the text it is everywhere the page shows it: the teams of the files (of
// three bytes at most), the title and labels, and the league file's names of
// teams, divisions and players.
TEST(SeasonPageTest, NamesShowAsTextWhateverTheyHold) {
    const std::string override = "\xE2\x80\xAE";  // U+202E, right-to-left override
    Season season;
    addTeamGame(season, game(1, "<s>", override, 14, 7), 0);
    addPlayerGame(season, players(1, "<s>", override), 0);
    const Result<League> league = parseLeague(R"(name = "L"
playoff_teams = 2
[teams.NYG]
name = "<script>alert(1)</script>\u202Eevil"
players = { QB1 = "J. <b>Smith</b>\u2066" }
[[conference]]
name = "<i>East</i>"
  [[conference.division]]
  name = "North\u202E"
  teams = ["NYG", "<s>"]
[[week]]
number = 2
games = [["NYG", "<s>"]]
)");
    ASSERT_TRUE(league.ok()) << league.failure().reason;
    Season leagueSeason;
    addTeamGame(leagueSeason, game(1, "<s>", "NYG", 7, 14), 0);
    addPlayerGame(leagueSeason, players(1, "<s>", "NYG"), 0);
    ColumnNames names;
    names[7 - firstStatColumn] = "Pass <yds>";
    const LeagueBook book = makeLeagueBook(leagueSeason, *league, names);
    const ColumnLabel labels[] = {{7, "Pass <yds>"}};
    const std::string plain =
        seasonPage(season, standingsOrder(season), {"<b>Book</b>", labels, {}});
    const std::string leagues = seasonPage(leagueSeason, leagueTeamOrder(book),
                                           {"<b>Book</b>", labels, {}}, {&*league, &book});
    for (const std::string* page : {&plain, &leagues}) {
        for (const std::string_view raw :
             {"<s>", "<script", "<b>", "<i>", "\xE2\x80\xAE", "\xE2\x81\xA6"})
            EXPECT_EQ(page->find(raw), std::string::npos) << raw;
        EXPECT_NE(page->find("<bdi>&lt;s&gt;</bdi>"), std::string::npos);
        EXPECT_NE(page->find("data-team=\"&lt;s&gt;\""), std::string::npos);
        EXPECT_NE(page->find("aria-label=\"Points for and against in each game of &lt;s&gt;\""),
                  std::string::npos);
        EXPECT_NE(page->find("<h1>&lt;b&gt;Book&lt;/b&gt;</h1>"), std::string::npos);
        EXPECT_NE(page->find("title=\"column 7\">Pass &lt;yds&gt;</th>"), std::string::npos);
    }
    EXPECT_NE(plain.find("<bdi>&lt;U+202E&gt;</bdi>"), std::string::npos);
    EXPECT_NE(plain.find("data-team=\"&lt;U+202E&gt;\""), std::string::npos);
    EXPECT_NE(leagues.find("<bdi>NYG</bdi> <span class=\"note\"><bdi>&lt;script&gt;alert(1)"
                           "&lt;/script&gt;&lt;U+202E&gt;evil</bdi></span>"),
              std::string::npos);
    EXPECT_NE(leagues.find("<caption>North&lt;U+202E&gt; <span class=\"conference\">&lt;i&gt;"
                           "East&lt;/i&gt;</span></caption>"),
              std::string::npos);
    EXPECT_NE(leagues.find("<bdi>J. &lt;b&gt;Smith&lt;/b&gt;&lt;U+2066&gt;</bdi>"),
              std::string::npos);
    EXPECT_NE(leagues.find("<caption>Pass &lt;yds&gt;</caption>"), std::string::npos);
}

}  // namespace
}  // namespace quillorn::season
