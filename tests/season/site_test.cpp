// The league's website: the box scores kept of each counted game, the site
// model made of a season, and its pages rendered over the templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "season/game_sheets.h"
#include "season/season_book.h"
#include "season/site_model.h"
#include "season/site_pages.h"

namespace quillorn::season {
namespace {

// A game's rows as the files hold them: every filled value made of the row
// and column (so that a value put in the wrong place shows), some injured.
struct Rows {
    // Two rows, one from each team's side of the same game.
    TeamGame team;
    // One row for each slot of both teams, the first team's rows before the second's.
    PlayerGame player;
};

// Makes a game whose two halves agree with each other. The points must lie in 0 to 99 to fit one
// BCD byte, and the number serves as the week. The team rows take the given hash and the player
// rows the next one, so two games need hashes at least 2 apart to count as different files.
Rows gameRows(int number, const std::string& team1, const std::string& team2, int points1,
              int points2, std::uint64_t hash) {
    Rows rows;
    for (std::size_t t = 0; t < 2; ++t) {
        TeamRow& row = rows.team.rows[t];
        row.team = t == 0 ? team1 : team2;
        row.opponent = t == 0 ? team2 : team1;
        row.game = number;
        // The second row tells the same game from the other side, so its own points are the first
        // row's points against.
        const int own = t == 0 ? points1 : points2, other = t == 0 ? points2 : points1;
        // BCD bytes: 0x21 shows 21 points.
        auto bcd = [](int p) { return (p / 10) * 16 + p % 10; };
        // With 21 to 14, the first row gets 2 * 16 + 1 = 33 (0x21) and 1 * 16 + 4 = 20 (0x14), and
        // the second row the same two bytes swapped.
        row.scoreBytes = {bcd(own), bcd(other)};
        row.pointsFor = own;
        row.pointsAgainst = other;
        row.win = own > other;
        row.loss = own < other;
        row.tie = own == other;
        // Bytes 0 to 3 are the team's own periods and 4 to 7 its opponent's: the first row gets 0,
        // 1, 2, 3, 7, 7, 7, 7 and the second the mirror of it. The periods are not made to add up
        // to the score (0 + 1 + 2 + 3 is 6, not 21), so a total summed from them would show.
        for (std::size_t p = 0; p < 4; ++p) {
            row.periodBytes[p] = bcd(t == 0 ? static_cast<int>(p) : 7);
            row.periodBytes[4 + p] = bcd(t == 0 ? 7 : static_cast<int>(p));
        }
    }
    rows.team.hash = hash;
    // Rows below slotCount belong to team 1 and the rest to team 2, and the slot starts again from
    // 0 for the second team. A value is row * 100 + column, so row 25 holds 2507 in column 7.
    for (int r = 0; r < playerRowsPerGame; ++r) {
        PlayerRow& row = rows.player.rows[static_cast<std::size_t>(r)];
        row.own = r < slotCount ? team1 : team2;
        row.opp = r < slotCount ? team2 : team1;
        row.slot = r % slotCount;
        row.game = number;
        for (int c = firstStatColumn; c <= lastStatColumn; ++c) {
            if (isFilledColumn(row.slot, c))
                row.stats[static_cast<std::size_t>(c - firstStatColumn)] = r * 100 + c;
        }
        row.injured = r == 1 || r == slotCount + 2;  // team 1's QB2, team 2's RB1
    }
    // Differs from the team rows' hash, as two files of one game would.
    rows.player.hash = hash + 1;
    return rows;
}

// A season of games added as the book adds them, each counted game's rows kept.
struct Counted {
    // The season says which games count, and the sheets hold their rows. makeSiteModel needs both.
    Season season;
    GameSheets sheets;
    // Keeps a sheet only when the season counted that half of the game. A sheet once kept is not
    // removed here, even if a later copy makes the season drop the game, so the model has to go by
    // the season.
    void add(const Rows& rows) {
        if (addTeamGame(season, rows.team, 0).outcome == Outcome::Counted)
            keepTeamSheet(sheets, rows.team);
        if (addPlayerGame(season, rows.player, 0).outcome == Outcome::Counted)
            keepPlayerSheet(sheets, rows.player);
    }
};

// Rows go in packed and come out at full width: sheetRow must put each value back in its own
// column, and the comparison covers the unfilled columns too.
TEST(GameSheets, GiveBackEveryFilledValueOfEveryRow) {
    const Rows rows = gameRows(3, "NYG", "DAL", 21, 14, 10);
    GameSheets sheets;
    keepPlayerSheet(sheets, rows.player);
    // The key takes the week and both teams in the order of the rows; at() throws if the sheet was
    // kept under another key.
    const GameSheet& sheet = sheets.games.at(gameKey(3, "NYG", "DAL"));
    for (int r = 0; r < playerRowsPerGame; ++r) {
        const auto stats = sheetRow(sheet, r);
        EXPECT_EQ(stats, rows.player.rows[static_cast<std::size_t>(r)].stats) << "row " << r;
        // The injured are a bit mask with bit r for row r: here bits 1 and slotCount + 2 are set.
        // The shift binds before the &, so the test reads bit r alone.
        EXPECT_EQ((sheet.injured >> r & 1) != 0,
                  rows.player.rows[static_cast<std::size_t>(r)].injured);
    }
    // Only the filled columns are kept: far less than 50 rows of 28 numbers.
    EXPECT_LT(sheet.values.size() * sizeof(std::int32_t), 1600u);
}

TEST(SiteModel, BoxScoreHoldsThePeriodsTheLinesTheTotalsAndTheInjured) {
    Counted counted;
    counted.add(gameRows(3, "NYG", "DAL", 21, 14, 10));
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {});
    ASSERT_EQ(model.boxes.size(), 1u);
    const SiteBox box = siteBox(model, 0);
    // Four periods, then the final score. The 21 comes from the score and not from the periods,
    // which add up to 6.
    EXPECT_EQ(box.periods[0], (std::array<std::string, 5>{"0", "1", "2", "3", "21"}));
    EXPECT_EQ(box.periods[1], (std::array<std::string, 5>{"7", "7", "7", "7", "14"}));
    ASSERT_TRUE(box.hasPlayers);
    EXPECT_EQ(box.injured[0], std::vector<std::string>{"QB2"});
    EXPECT_EQ(box.injured[1], std::vector<std::string>{"RB1"});
    // Team 2's quarterbacks: QB1 is row 25, its passing yards (column 7) 2507.
    const SiteTable& quarterbacks = box.tables[1][0];
    // The tables are picked by side first and by kind of player second.
    EXPECT_EQ(quarterbacks.kind, "Quarterbacks");
    // A table has columns of its own choice, so the position of column 7 is looked up and then
    // used as the index into the values of a line.
    const auto yards = std::find_if(quarterbacks.columns.begin(), quarterbacks.columns.end(),
                                    [](const SiteColumn& c) { return c.column == 7; });
    ASSERT_NE(yards, quarterbacks.columns.end());
    EXPECT_EQ(yards->name, "Passing yards");
    EXPECT_EQ(quarterbacks.lines[0]
                  .values[static_cast<std::size_t>(yards - quarterbacks.columns.begin())],
              "2507");
    // Team 1's total of column 7: its two quarterbacks, rows 0 and 1.
    EXPECT_EQ(box.totals[0][7 - firstStatColumn], std::to_string(7 + 107));
    // The week is padded to two digits, so the file names sort by week.
    EXPECT_EQ(model.games[0].page->file, "games/03_NYG-DAL.html");
    // This is the highest week with a score, not the number of games: one game was counted, in
    // week 3.
    EXPECT_EQ(model.throughWeek, 3);
}

TEST(SiteModel, AGameRefusedAfterItWasCountedHasNoPage) {
    Counted counted;
    counted.add(gameRows(3, "NYG", "DAL", 21, 14, 10));
    counted.add(gameRows(4, "NYG", "WAS", 7, 3, 20));
    // Another copy of game 4 that disagrees: the game is taken back out.
    counted.add(gameRows(4, "NYG", "WAS", 10, 3, 30));
    // The sheet of week 4 is still in counted.sheets, kept when its first copy counted. The game
    // must vanish because the season dropped it, or the site would show a box score for a game
    // that is not in the standings.
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {});
    ASSERT_EQ(model.games.size(), 1u);
    EXPECT_EQ(model.games[0].number, 3);
    EXPECT_EQ(model.boxes.size(), 1u);
}

TEST(SiteModel, LeadersAreTheBestTotalsNamedByTheLeaguesLabels) {
    Counted counted;
    counted.add(gameRows(3, "NYG", "DAL", 21, 14, 10));
    const ColumnLabel labels[] = {{7, "Air yards"}};
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {"Book", labels});
    // The boards are in column order from firstStatColumn, so a column's board is found by
    // subtraction.
    const SiteBoard& passing = model.boards[7 - firstStatColumn];
    EXPECT_EQ(passing.column.name, "Air yards");
    ASSERT_EQ(passing.leaders.size(), 4u);  // the four quarterbacks
    // Column 7 holds 7 and 107 for NYG's quarterbacks and 2507 and 2607 for DAL's, so the last of
    // them, row 26, leads. A player's name is the team followed by the slot.
    EXPECT_EQ(passing.leaders[0].player, "DAL QB2");
    EXPECT_EQ(passing.leaders[0].total, 2607);
    ASSERT_FALSE(model.headline.empty());
    EXPECT_EQ(model.headline[0].column.column, 7);
    // The headline boards are the short form, cut to five leaders.
    EXPECT_LE(model.headline[0].leaders.size(), 5u);
}

TEST(SiteModel, LeadersTiedShareARankAndTheNextRankSkips) {
    Season season;
    for (const char* name : {"AAB", "CCD"}) {
        // The index is taken before the team is added, so it is the place the new team is about to
        // get: 0 for AAB and 1 for CCD.
        season.teamIndex[name] = season.teams.size();
        // This reference holds for one turn of the loop, since the next emplace_back may move the
        // teams.
        TeamSeason& team = season.teams.emplace_back();
        team.name = name;
        team.games = 1;
        team.slots[0].games = 1;
        team.slots[0].sums[7 - firstStatColumn] = 300;  // QB1's passing yards, tied
        team.slots[1].games = 1;
        team.slots[1].sums[7 - firstStatColumn] = 100;
    }
    season.teams[1].slots[1].sums[7 - firstStatColumn] = 0;  // nothing: no place on the board
    // The leaders come from the season's sums, so the model can be made without sheets.
    const SiteModel model = makeSiteModel(season, {}, {});
    const SiteBoard& passing = model.boards[7 - firstStatColumn];
    ASSERT_EQ(passing.leaders.size(), 3u);
    // Totals of 300, 300 and 100 give ranks 1, 1 and 3: a rank is one more than the number of
    // players ahead. CCD's second quarterback has 0 and is left out.
    EXPECT_EQ(passing.leaders[0].rank, 1);
    EXPECT_EQ(passing.leaders[1].rank, 1);
    EXPECT_EQ(passing.leaders[2].rank, 3);
    EXPECT_EQ(passing.leaders[2].player, "AAB QB2");
}

// A league of a schedule: each week's games.
League scheduled(std::vector<LeagueWeek> weeks) {
    // The rest of the league stays at its defaults, so what differs on the site comes from the
    // schedule.
    League league;
    league.weeks = std::move(weeks);
    return league;
}

TEST(SiteModel, TheGamesToPlayAreUnderTheirWeeksAndInEachTeamsSchedule) {
    Counted counted;
    counted.add(gameRows(1, "NYG", "DAL", 21, 14, 10));
    // Week 2's WAS-NYG with only its player rows counted: shown once, as counted.
    const PlayerGame players = gameRows(2, "WAS", "NYG", 0, 0, 20).player;
    // Without team rows the game counts but has no score, which is a state of its own between
    // played and still to play.
    ASSERT_EQ(addPlayerGame(counted.season, players, 0).outcome, Outcome::Counted);
    keepPlayerSheet(counted.sheets, players);
    // Of four scheduled games, the first two were counted and the last two, DAL-PHI and DAL-NYG,
    // must come out as still to play.
    const League league = scheduled(
        {{1, {{"NYG", "DAL"}}}, {2, {{"WAS", "NYG"}, {"DAL", "PHI"}}}, {3, {{"DAL", "NYG"}}}});
    SiteOptions options;
    options.league = &league;
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, options);

    ASSERT_EQ(model.weeks.size(), 3u);
    EXPECT_EQ(model.weeks[0].games.size(), 1u);
    EXPECT_TRUE(model.weeks[0].toPlay.empty());
    EXPECT_EQ(model.weeks[1].games.size(), 1u);  // WAS-NYG, counted without a score
    ASSERT_EQ(model.weeks[1].toPlay.size(), 1u);
    // A week holds indexes into model.toPlay, not the games themselves.
    const SiteToPlay& second = model.toPlay[model.weeks[1].toPlay[0]];
    EXPECT_EQ(second.week, 2);
    EXPECT_EQ(second.teams[0].abbreviation, "DAL");
    EXPECT_TRUE(second.teams[0].team.has_value());
    EXPECT_EQ(second.teams[1].abbreviation, "PHI");
    EXPECT_FALSE(second.teams[1].team.has_value());  // no game counted: no page
    EXPECT_EQ(model.weeks[2].number, 3);
    EXPECT_TRUE(model.weeks[2].games.empty());
    EXPECT_EQ(model.weeks[2].toPlay.size(), 1u);
    // Week 2 has a counted game but no score, so the standings still stand at week 1.
    EXPECT_EQ(model.throughWeek, 1);

    // NYG's schedule, week by week: its game, the one counted without a
    // score, and week 3's still to play, at DAL's.
    const auto nyg = std::find_if(model.teams.begin(), model.teams.end(),
                                  [](const SiteTeam& t) { return t.abbreviation == "NYG"; });
    // schedules runs parallel to teams, so a team's place in one is its place in the other.
    const auto& schedule = model.schedules[static_cast<std::size_t>(nyg - model.teams.begin())];
    ASSERT_EQ(schedule.size(), 3u);
    EXPECT_FALSE(schedule[0].toPlay);
    EXPECT_EQ(schedule[0].result, "W");
    EXPECT_FALSE(schedule[1].toPlay);
    EXPECT_EQ(schedule[1].result, "");
    EXPECT_TRUE(schedule[2].toPlay);
    // home is true for NYG, the second of the scheduled pair DAL, NYG.
    EXPECT_TRUE(schedule[2].home);
    // When toPlay is set, game is an index into model.toPlay.
    EXPECT_EQ(model.toPlay[schedule[2].game].week, 3);

    const Result<std::vector<BookFile>> site = renderSite(model);
    ASSERT_TRUE(site);
    // The name must be one of the site's files, since the result of the search is used unchecked.
    // The bytes are returned as a copy.
    auto page = [&](std::string_view name) {
        return std::find_if(site->begin(), site->end(),
                            [&](const BookFile& f) { return f.name == name; })
            ->bytes;
    };
    // The latest week is the last with a game counted, not the schedule's last.
    EXPECT_NE(page("index.html").find("<h2>Week 2</h2>"), std::string::npos);
    // Week 3 has no counted game, so it appears in weeks.html but not as the latest week on the
    // index.
    EXPECT_EQ(page("index.html").find("<h2>Week 3</h2>"), std::string::npos);
    const std::string weeks = page("weeks.html");
    EXPECT_NE(weeks.find("<h2>Week 3</h2>"), std::string::npos);
    // DAL has a page and is linked; PHI has no counted game, hence no page, and is shown as plain
    // text.
    EXPECT_NE(weeks.find("<a href=\"teams/DAL.html\"><bdi>DAL</bdi></a> – <bdi>PHI</bdi>"),
              std::string::npos);
    EXPECT_NE(page("teams/NYG.html").find("<td>to play</td>"), std::string::npos);
}

TEST(SiteModel, AnEnteredResultSaysSoWithItsNoteAndItsBoxScoreShowsNoPeriods) {
    Counted counted;
    counted.add(gameRows(1, "NYG", "DAL", 21, 14, 10));
    counted.add(gameRows(2, "NYG", "WAS", 7, 3, 20));
    League league;
    // The teams are named in the other order than in the played game, so the points have to be
    // turned round to fit: NYG, first in the game, gets 0 and DAL 2.
    league.results.push_back({1, {"DAL", "NYG"}, {2, 0}, "forfeit"});
    // The same score as the one played, to show that a result is marked as entered even where it
    // changes nothing.
    league.results.push_back({2, {"NYG", "WAS"}, {7, 3}, ""});
    // The points reach the model through the season and the note through the league in the
    // options, so both have to be given the result.
    for (const LeagueResult& r : league.results)
        enterResult(counted.season, r.week, r.teams[0], r.teams[1], r.points[0], r.points[1]);
    SiteOptions options;
    options.league = &league;
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, options);
    ASSERT_EQ(model.games.size(), 2u);
    EXPECT_TRUE(model.games[0].entered);
    EXPECT_EQ(model.games[0].note, "forfeit");
    EXPECT_EQ(model.games[0].points1, 0);  // NYG's, as the game's own order has it
    EXPECT_EQ(model.games[0].points2, 2);
    EXPECT_TRUE(model.games[1].entered);
    EXPECT_EQ(model.games[1].note, "");
    // The played score's periods are not the entered result's.
    const SiteBox box = siteBox(model, 0);
    // Even the final column is blank, so the played 21 cannot stand beside an entered 0. The
    // player rows are kept.
    EXPECT_EQ(box.periods[0][4], "");
    EXPECT_TRUE(box.hasPlayers);

    const Result<std::vector<BookFile>> site = renderSite(model);
    ASSERT_TRUE(site);
    const std::string& weeks = (*site)[1].bytes;
    ASSERT_EQ((*site)[1].name, "weeks.html");
    EXPECT_NE(weeks.find("(entered by the league: forfeit)"), std::string::npos);
    // The closing bracket right after "league" matches the form without a note, so this cannot be
    // met by the forfeit's line.
    EXPECT_NE(weeks.find("(entered by the league)"), std::string::npos);
}

TEST(SiteModel, LogosAreCopiedUnderTheirTeamsPageNamesAndOnlyCheckedColoursShown) {
    Counted counted;
    counted.add(gameRows(1, "<s>", "NYG", 21, 14, 10));
    League league;
    // The first entry spells out the pair type, from which the type of the list is deduced; the
    // others convert to it.
    for (const auto& [team, color] : {std::pair<const char*, const char*>{"<s>", "#039"},
                                      {"NYG", "red; background: url(x)"},
                                      {"SF", "#003594"}}) {
        LeagueTeam entry;
        entry.abbreviation = team;
        entry.color = color;  // a league made in code, not read from a file
        league.teams.push_back(entry);
    }
    // SF is in the league but played no counted game, so of three logos two are left.
    const SiteLogo logos[] = {{"<s>", ".png", "png bytes"},
                              {"NYG", ".svg", "<svg/>"},
                              {"SF", ".png", "no game: no page, no logo"}};
    SiteOptions options;
    options.league = &league;
    options.logos = logos;
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, options);
    ASSERT_EQ(model.logos.size(), 2u);
    // Characters unfit for a file name become underscores, as in the team's page teams/_s_.html,
    // so a logo and its page share their name.
    EXPECT_EQ(model.logos[0].file, "logos/_s_.png");
    EXPECT_EQ(model.logos[0].bytes, "png bytes");
    EXPECT_EQ(model.logos[1].file, "logos/NYG.svg");
    for (const SiteTeam& team : model.teams) {
        EXPECT_EQ(team.logo, team.abbreviation == "NYG" ? "logos/NYG.svg" : "logos/_s_.png");
        // The colour ends up in a style attribute, so a value that is not a plain hex colour is
        // dropped whole: NYG's would otherwise add a declaration of its own.
        EXPECT_EQ(team.color, team.abbreviation == "NYG" ? "" : "#039");
    }
    const Result<std::vector<BookFile>> site = renderSite(model);
    ASSERT_TRUE(site);
    // The logos come after the pages and the style sheet, in the order of model.logos.
    EXPECT_EQ(site->back().name, "logos/NYG.svg");
    EXPECT_EQ(site->back().bytes, "<svg/>");
    const BookFile& team = *std::find_if(
        site->begin(), site->end(), [](const BookFile& f) { return f.name == "teams/_s_.html"; });
    // The team pages lie one folder down, hence the ../ before the logo's path. The name in alt is
    // escaped, so its angle brackets cannot end the tag.
    EXPECT_NE(team.bytes.find("<h1 style=\"--team: #039\"><img class=\"logo\" "
                              "src=\"../logos/_s_.png\" alt=\"&lt;s&gt;\">"),
              std::string::npos);
}

// A team name that holds markup and bidirectional controls, from a plain record.
SiteModel hostileModel() {
    SiteModel model;
    model.title = "League <b>";
    SiteTeam team;
    // The last three bytes are U+202E in UTF-8, the control that makes the text after it run from
    // right to left.
    team.abbreviation = team.name = "<script>alert(1)</script>\xE2\x80\xAE";
    team.page = {"teams/_script_.html", "teams/_script_.html"};
    team.record = "1-0";
    model.teams.push_back(team);
    // schedules and teamTables need one entry for each team, even an empty one, because they are
    // looked up by the team's index.
    model.schedules.emplace_back();
    model.teamTables.emplace_back();
    return model;
}

TEST(SitePages, ShowEveryNameAsTextWithTheBidiControlsNamed) {
    const Result<std::vector<BookFile>> site = renderSite(hostileModel());
    ASSERT_TRUE(site) << site.failure().reason;
    // The searches run over whole files, so a default template with a <script> or <b> of its own
    // would fail here too. The tags <bdi> and <body> do not match "<b>".
    for (const BookFile& file : *site) {
        EXPECT_EQ(file.bytes.find("<script"), std::string::npos) << file.name;
        EXPECT_EQ(file.bytes.find("<b>"), std::string::npos) << file.name;
        EXPECT_EQ(file.bytes.find("\xE2\x80\xAE"), std::string::npos) << file.name;
    }
    const BookFile& index = site->front();
    EXPECT_EQ(index.name, "index.html");
    // The control is replaced by its name in angle brackets, and these are escaped like the rest
    // of the name.
    EXPECT_NE(index.bytes.find("&lt;script&gt;alert(1)&lt;/script&gt;&lt;U+202E&gt;"),
              std::string::npos);
}

TEST(SitePages, WithoutALeagueTheIndexShowsOneTable) {
    const Result<std::vector<BookFile>> site = renderSite(hostileModel());
    ASSERT_TRUE(site);
    const std::string& index = site->front().bytes;
    EXPECT_NE(index.find("<h2>Standings</h2>"), std::string::npos);
    std::size_t tables = 0;
    // Searching on from at + 1 finds each table once. With one team and no boards, the standings
    // are the one table expected, so an empty section must not leave a table behind.
    for (std::size_t at = index.find("<table"); at != std::string::npos;
         at = index.find("<table", at + 1))
        ++tables;
    EXPECT_EQ(tables, 1u);
}

TEST(SitePages, TakeALeaguesOwnFileByNameAndRefuseOneThatIsNoTemplate) {
    const BookFile own[] = {{"leaders.mustache", "<h1>{{title}} leaders</h1>"},
                            {"style.css", "body { color: #003594; }"}};
    // A file given here takes the place of the built-in one of the same name; the others stay
    // built in, as weeks.html shows below.
    const Result<std::vector<BookFile>> site = renderSite(hostileModel(), own);
    ASSERT_TRUE(site);
    auto named = [&](std::string_view name) {
        return std::find_if(site->begin(), site->end(),
                            [&](const BookFile& f) { return f.name == name; });
    };
    // A value is escaped in a league's own template just as in the built-in ones.
    EXPECT_EQ(named("leaders.html")->bytes, "<h1>League &lt;b&gt; leaders</h1>");
    EXPECT_EQ(named("style.css")->bytes, own[1].bytes);
    EXPECT_NE(named("weeks.html")->bytes.find("<h1>Results by week</h1>"), std::string::npos);

    // A section opened and never closed does not parse. The failure names the template, so that
    // the league can tell which of its files to mend.
    const BookFile broken[] = {{"team.mustache", "{{#team}}never closed"}};
    const Result<std::vector<BookFile>> refused = renderSite(hostileModel(), broken);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().path, "team.mustache");
    EXPECT_FALSE(refused.failure().reason.empty());
}

// The files of a site as renderSite hands them over on threads threads,
// each checked to come on the calling thread.
std::vector<BookFile> renderedOn(const SiteModel& model, std::size_t threads) {
    Result<SiteTemplates> templates = SiteTemplates::parse();
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(templates);
    std::vector<BookFile> files;
    const std::thread::id caller = std::this_thread::get_id();
    renderSite(
        model, *templates,
        [&](BookFile file) {
            EXPECT_EQ(std::this_thread::get_id(), caller) << file.name;
            // No lock guards the list: this relies on the files being handed over on the calling
            // thread, which the line before checks.
            files.push_back(std::move(file));
        },
        threads);
    return files;
}

// Six teams, each pair playing in three weeks: 45 box scores, 54 files.
Counted sixTeamsThreeWeeks() {
    const std::vector<std::string> teams = {"NYG", "DAL", "PHI", "WAS", "CHI", "DET"};
    Counted counted;
    std::uint64_t hash = 100;
    for (int week = 1; week <= 3; ++week) {
        for (std::size_t a = 0; a < teams.size(); ++a) {
            for (std::size_t b = a + 1; b < teams.size(); ++b) {
                // The points vary by week and pair: 7 to 1 for NYG-DAL in week 1, and 7 to 7 where
                // the two indexes add up to 7.
                counted.add(
                    gameRows(week, teams[a], teams[b], 7 * week, static_cast<int>(a + b), hash));
                // gameRows uses the given hash and the next one, so a step of 2 keeps all hashes
                // different.
                hash += 2;
            }
        }
    }
    return counted;
}

TEST(SitePages, TheSameFilesInTheSameOrderOnAnyNumberOfThreads) {
    const Counted counted = sixTeamsThreeWeeks();
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {});
    ASSERT_EQ(model.boxes.size(), 45u);
    const std::vector<BookFile> alone = renderedOn(model, 1);
    // The index and the weeks with the leaders make 3, then 6 teams, 45 box scores and the style
    // sheet: 55 files.
    ASSERT_EQ(alone.size(), 3 + 6 + 45 + 1);
    EXPECT_EQ(alone[0].name, "index.html");
    EXPECT_EQ(alone[1].name, "weeks.html");
    EXPECT_EQ(alone[2].name, model.teams[0].page.file);
    // CHI-DET was the last pair added in week 1, yet its page is the first: the games are ordered
    // by week and team names, not by when they were added.
    EXPECT_EQ(alone[2 + 6].name, "games/01_CHI-DET.html");
    EXPECT_EQ(alone[alone.size() - 2].name, "leaders.html");
    EXPECT_EQ(alone.back().name, "style.css");
    // 64 threads are more than there are files, so some of them find nothing to do. The run on one
    // thread is the measure for the others.
    for (const std::size_t threads : {2u, 3u, 8u, 64u}) {
        const std::vector<BookFile> shared = renderedOn(model, threads);
        ASSERT_EQ(shared.size(), alone.size()) << threads << " threads";
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(shared[i].name, alone[i].name) << threads << " threads";
            EXPECT_EQ(shared[i].bytes, alone[i].bytes) << shared[i].name << ", " << threads;
        }
    }
}

// A box score's tree is used again for the next box score: each box score is
// the same page after any other as in a site of its game alone, whatever the
// box score before it held (player rows or none, a score or none, a tie).
TEST(SitePages, ABoxScoreIsTheSameAfterAnyOtherBoxScore) {
    std::vector<Rows> games = {
        gameRows(1, "NYG", "DAL", 21, 14, 10), gameRows(2, "WAS", "NYG", 3, 17, 20),
        gameRows(3, "DAL", "WAS", 10, 10, 30), gameRows(4, "NYG", "WAS", 7, 0, 40)};
    // Game 1 has no one injured, game 2 three: lists that shrink and grow.
    for (PlayerRow& row : games[0].player.rows) row.injured = false;
    // These come on top of the two that gameRows marks, so game 2 has slots 1, 4 and 5 of its
    // first team injured and slots 2 and 6 of its second.
    for (const int r : {4, 5, slotCount + 6})
        games[1].player.rows[static_cast<std::size_t>(r)].injured = true;
    // g counts from 0, so g != 1 leaves out the team rows of game 2 and g != 2 the player rows of
    // game 3. The check comes first, so the season is not even offered the half left out.
    const auto add = [](Counted& counted, const Rows& rows, std::size_t g) {
        if (g != 1 && addTeamGame(counted.season, rows.team, 0).outcome == Outcome::Counted)
            keepTeamSheet(counted.sheets, rows.team);  // game 2: no team rows, no score
        if (g != 2 && addPlayerGame(counted.season, rows.player, 0).outcome == Outcome::Counted)
            keepPlayerSheet(counted.sheets, rows.player);  // game 3: no player rows
    };
    Counted all;
    for (std::size_t g = 0; g < games.size(); ++g) add(all, games[g], g);
    // One thread makes the box scores one after another, so each follows the one before it on the
    // same tree.
    const std::vector<BookFile> together = renderedOn(makeSiteModel(all.season, all.sheets, {}), 1);
    for (std::size_t g = 0; g < games.size(); ++g) {
        Counted alone;
        add(alone, games[g], g);
        const SiteModel model = makeSiteModel(alone.season, alone.sheets, {});
        ASSERT_EQ(model.boxes.size(), 1u) << g;
        // A box score holds the index of its game, and the game its page. The file name is the
        // same in both sites, since it depends on the week and the teams.
        const std::string name = model.games[model.boxes[0].game].page->file;
        const std::vector<BookFile> single = renderedOn(model, 1);
        const auto find = [&](const std::vector<BookFile>& files) {
            return std::find_if(files.begin(), files.end(),
                                [&](const BookFile& f) { return f.name == name; });
        };
        ASSERT_NE(find(together), together.end()) << name;
        ASSERT_NE(find(single), single.end()) << name;
        // Equal bytes also mean that a box score shows nothing of the rest of the season, such as
        // a team's record, which would differ between the two sites.
        EXPECT_EQ(find(together)->bytes, find(single)->bytes) << name;
    }
}

// A write that throws (a disk full, as a front-end may tell it) ends the
// threads that make the pages ahead of it, and the exception reaches the
// caller: no page is handed over after it, and nothing waits for ever.
TEST(SitePages, AWriteThatThrowsEndsTheThreadsAndReachesTheCaller) {
    const Counted counted = sixTeamsThreeWeeks();
    const SiteModel model = makeSiteModel(counted.season, counted.sheets, {});
    Result<SiteTemplates> templates = SiteTemplates::parse();
    ASSERT_TRUE(templates);
    for (const std::size_t threads : {1u, 4u}) {
        int handed = 0;
        auto write = [&](const BookFile&) {
            // Fails on the fifth of 55 files, while pages are still left to be made.
            if (++handed == 5) throw std::runtime_error("the disk is full");
        };
        EXPECT_THROW(renderSite(model, *templates, write, threads), std::runtime_error);
        // Still five, so write was not called again after it threw. If a thread were left waiting,
        // the test would hang here instead of failing.
        EXPECT_EQ(handed, 5) << threads << " threads";
    }
}

TEST(SitePages, NoDefaultTemplatePutsAValueUnescaped) {
    for (const std::string_view name : siteTemplateNames()) {
        EXPECT_FALSE(builtinSiteFile(name).empty()) << name;
        // Mustache has two ways to put a value in unescaped, three braces and an ampersand, so
        // both are searched for. The hostile name above tests the pages as rendered; this covers
        // places in the templates which that model does not fill.
        EXPECT_EQ(builtinSiteFile(name).find("{{{"), std::string_view::npos) << name;
        EXPECT_EQ(builtinSiteFile(name).find("{{&"), std::string_view::npos) << name;
    }
}

}  // namespace
}  // namespace quillorn::season
