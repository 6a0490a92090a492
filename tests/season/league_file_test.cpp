// The league file: every key read into the League, and each refusal named by
// the line and column it is found at.
#include "season/league_file.h"

#include <gtest/gtest.h>

#include <string>

namespace quillorn::season {
namespace {

// Its parts have to agree, since a parse checks them against each other: no team may stand in two
// divisions, the result's SF and LA must be in one, and playoff_teams may not pass the size of a
// conference (2 against 4 teams in East and 3 in West). The weeks are written 10 before 9 and only
// NYG has a [teams] table, because the test below relies on both.
constexpr const char* wholeLeague = R"(name = "Bayou League"
season = "2026"
playoff_teams = 2

[teams.NYG]
name = "New York"
players = { QB1 = "J. Smith", P = "T. Brown" }
color = "#003594"
logo = "logos/nyg.png"

[[conference]]
name = "East"
  [[conference.division]]
  name = "North"
  teams = ["NYG", "DAL"]
  [[conference.division]]
  name = "South"
  teams = ["WAS", "ATL"]

[[conference]]
name = "West"
  [[conference.division]]
  name = "Coast"
  teams = ["SF", "LA", "SEA"]

[labels]
22 = "Tackles"
7 = "Yards passing"

[[week]]
number = 10
games = [["NYG", "DAL"], ["WAS", "ATL"]]

[[week]]
number = 9
games = []

[[result]]
week = 7
teams = ["SF", "LA"]
points = [0, 2]
note = "forfeit"
)";

// The ASSERT on a container's size comes before the elements are indexed, so a key that is not
// read ends the test instead of reaching past the end of a vector.
TEST(LeagueFileTest, ReadsEveryKey) {
    const Result<League> read = parseLeague(wholeLeague, "league.toml");
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    const League& league = *read;
    EXPECT_EQ(league.name, "Bayou League");
    EXPECT_EQ(league.season, "2026");
    EXPECT_EQ(league.playoffTeams, 2);
    // Being named in a division does not make an entry here: seven teams are placed, but only the
    // one with a [teams] table of its own is listed.
    ASSERT_EQ(league.teams.size(), 1U);
    EXPECT_EQ(league.teams[0].abbreviation, "NYG");
    EXPECT_EQ(league.teams[0].name, "New York");
    // Players are stored by roster slot, whatever order the file gives them in: QB1 is index 0 and
    // P is index 24. A slot the file leaves out, such as index 1 here, holds an empty string
    // rather than being absent.
    EXPECT_EQ(league.teams[0].players[0], "J. Smith");
    EXPECT_EQ(league.teams[0].players[24], "T. Brown");
    EXPECT_EQ(league.teams[0].players[1], "");
    EXPECT_EQ(league.teams[0].color, "#003594");
    EXPECT_EQ(league.teams[0].logo, "logos/nyg.png");
    ASSERT_EQ(league.conferences.size(), 2U);
    EXPECT_EQ(league.conferences[0].name, "East");
    ASSERT_EQ(league.conferences[0].divisions.size(), 2U);
    EXPECT_EQ(league.conferences[0].divisions[1].name, "South");
    EXPECT_EQ(league.conferences[0].divisions[1].teams, (std::vector<std::string>{"WAS", "ATL"}));
    EXPECT_EQ(league.conferences[1].divisions[0].teams,
              (std::vector<std::string>{"SF", "LA", "SEA"}));
    // Statistics columns start at 3, so the label of column n sits at n - 3: column 22 is at index
    // 19 and column 7 at index 4. A column without a label, like 8, stays empty.
    EXPECT_EQ(league.labels[22 - 3], "Tackles");
    EXPECT_EQ(league.labels[7 - 3], "Yards passing");
    EXPECT_EQ(league.labels[8 - 3], "");
    // The text gives week 10 first, so index 0 holding week 9 shows that the weeks are sorted by
    // number and not kept as written.
    ASSERT_EQ(league.weeks.size(), 2U);  // in week order
    EXPECT_EQ(league.weeks[0].number, 9);
    // A week with an empty games list is still kept as a week.
    EXPECT_TRUE(league.weeks[0].games.empty());
    EXPECT_EQ(league.weeks[1].number, 10);
    ASSERT_EQ(league.weeks[1].games.size(), 2U);
    EXPECT_EQ(league.weeks[1].games[1], (std::array<std::string, 2>{"WAS", "ATL"}));
    ASSERT_EQ(league.results.size(), 1U);
    EXPECT_EQ(league.results[0].week, 7);
    EXPECT_EQ(league.results[0].teams, (std::array<std::string, 2>{"SF", "LA"}));
    // Points stand in the order of the teams beside them, so SF has 0 and LA has 2. Sorting one
    // array without the other would turn the result around.
    EXPECT_EQ(league.results[0].points, (std::array<int, 2>{0, 2}));
    EXPECT_EQ(league.results[0].note, "forfeit");
    // The lookup gives the address of the entry inside the league itself, not of a copy, so the
    // pointer is good only while that League lives and its teams vector is left alone.
    EXPECT_EQ(leagueTeam(league, "NYG"), &league.teams[0]);
    // DAL plays in East's North division but has no [teams] table, so a caller must be ready for
    // null even for a team that is placed.
    EXPECT_EQ(leagueTeam(league, "DAL"), nullptr);
}

// Covers comments, basic, literal and multi-line strings, with a tilde in several of them, since
// each form could be read by a different path.
TEST(LeagueFileTest, KeepsTextPastAsciiAndTildesAsWritten) {
    const Result<League> read = parseLeague(
        "# Ligue de la Baie \u00e9t\u00e9 ~\nname = \"Caf\u00e9 ~7E \u00dcn\u00efc\u00f6d\u00e9\"\n"
        "season = '2026~\u20ac'\n[teams.NYG]\nname = \"\"\"Nueva \\\n    York \u00f1\"\"\"\n"
        "players = { \"QB1\" = \"J. M\u00fcller\" }\n[labels]\n7 = \"Yardas ~\"\n");
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    // A tilde followed by two hexadecimal digits is plain text and must come back as the same
    // three characters.
    EXPECT_EQ(read->name, "Caf\u00e9 ~7E \u00dcn\u00efc\u00f6d\u00e9");
    EXPECT_EQ(read->season, "2026~\u20ac");
    ASSERT_EQ(read->teams.size(), 1U);
    // In a multi-line basic string a backslash at the end of a line swallows the line break and
    // the indentation after it. The space before the backslash stays, which leaves exactly one
    // between the two words.
    EXPECT_EQ(read->teams[0].name, "Nueva York \u00f1");
    // The key is written in quotes here and bare in wholeLeague; both name the same slot.
    EXPECT_EQ(read->teams[0].players[0], "J. M\u00fcller");
    EXPECT_EQ(read->labels[7 - 3], "Yardas ~");
}

// Accepted values are checked to come back untouched: the three-digit colour is not widened to
// six, the mixed case of the digits is kept, and so are the space and the capital extension in the
// logo's path.
TEST(LeagueFileTest, TakesEveryFormOfAColourAndALogosPath) {
    const Result<League> read = parseLeague(
        "[teams.NYG]\ncolor = \"#039\"\nlogo = \"art/2026/Giants Logo.PNG\"\n"
        "[teams.DAL]\ncolor = \"#0A1bFf\"\nlogo = \"star.svg\"\n"
        "[teams.WAS]\nname = \"Washington\"\n");
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    ASSERT_EQ(read->teams.size(), 3U);
    const LeagueTeam* nyg = leagueTeam(*read, "NYG");
    const LeagueTeam* dal = leagueTeam(*read, "DAL");
    const LeagueTeam* was = leagueTeam(*read, "WAS");
    // The entries are found by abbreviation, so nothing here depends on the order of the tables.
    // This check must stay ahead of the lines below, which dereference all three pointers.
    ASSERT_TRUE(nyg && dal && was);
    EXPECT_EQ(nyg->color, "#039");
    EXPECT_EQ(nyg->logo, "art/2026/Giants Logo.PNG");
    EXPECT_EQ(dal->color, "#0A1bFf");
    EXPECT_EQ(dal->logo, "star.svg");
    EXPECT_EQ(was->color, "");  // none given
    EXPECT_EQ(was->logo, "");
}

// No key is required, so a file holding just a comment parses. A playoffTeams of 0 is what a
// league has when the key is not given.
TEST(LeagueFileTest, AnEmptyFileIsALeagueWithNothingGiven) {
    const Result<League> read = parseLeague("# nothing yet\n");
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->conferences.empty());
    EXPECT_EQ(read->playoffTeams, 0);
}

TEST(LeagueFileTest, TopLevelDivisionsMakeOneUnnamedConference) {
    const Result<League> read = parseLeague(R"(season = 2026
[[division]]
name = "A"
teams = ["NYG", "DAL"]
[[division]]
name = "B"
teams = ["WAS"]
)");
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    // The number is turned into text for season; a name given as a number is refused, as the
    // WrongType case shows.
    EXPECT_EQ(read->season, "2026");  // a year written as a number
    // Both divisions go into the same conference, so code that walks conferences and then
    // divisions works for either layout of the file.
    ASSERT_EQ(read->conferences.size(), 1U);
    EXPECT_EQ(read->conferences[0].name, "");
    EXPECT_EQ(read->conferences[0].divisions.size(), 2U);
}

struct Refused {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique among the
    // cases and made of letters, digits and underscores only.
    const char* name;
    const char* text;
    const char* reason;  // the whole reason, line and column first
};

class LeagueRefusalTest : public testing::TestWithParam<Refused> {};

// One body serves every case, and the reason is compared whole: rewording a message or moving the
// place it points at fails the case that covers it. The path is held apart from the reason, so the
// reason does not repeat the file's name.
TEST_P(LeagueRefusalTest, NamesTheLineAndColumn) {
    const Result<League> read = parseLeague(GetParam().text, "league.toml");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().kind, Failure::Kind::Damaged);
    EXPECT_EQ(read.failure().path, "league.toml");
    EXPECT_EQ(read.failure().reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LeagueRefusalTest,
    testing::Values(
        Refused{"TeamInTwoDivisions",
                "[[division]]\nname = \"A\"\nteams = [\"NYG\", \"DAL\"]\n"
                "[[division]]\nname = \"B\"\nteams = [\"WAS\", \"DAL\"]\n",
                "line 6, column 17: DAL is in two divisions (A and B)"},
        Refused{"UnknownTopLevelKey", "name = \"L\"\nplayoffs = 4\n",
                "line 2, column 1: \"playoffs\" is no key of a league file (known: name, season, "
                "playoff_teams, teams, conference, division, labels, week, result)"},
        Refused{"UnknownKeyOfADivision", "[[division]]\nname = \"A\"\nteam = [\"NYG\"]\n",
                "line 3, column 1: \"team\" is no key of a division (known: name, teams)"},
        Refused{"WrongType", "name = 12\n", "line 1, column 8: name is to be a string"},
        Refused{"WrongTypeInAnArray", "[[division]]\nteams = [\"NYG\", 3]\n",
                "line 2, column 17: a team is to be a string"},
        Refused{"PlayoffTeamsPassAConference",
                "playoff_teams = 3\n[[conference]]\nname = \"East\"\n[[conference.division]]\n"
                "teams = [\"NYG\", \"DAL\"]\n",
                "line 1, column 17: playoff_teams is 3, more than the 2 teams of conference East"},
        Refused{"WeekNamesATeamTwice",
                "[[week]]\nnumber = 3\ngames = [[\"NYG\", \"DAL\"], [\"WAS\", \"NYG\"]]\n",
                "line 3, column 26: week 3 names NYG twice"},
        Refused{"GameOfATeamWithItself", "[[week]]\nnumber = 3\ngames = [[\"NYG\", \"NYG\"]]\n",
                "line 3, column 10: a game names NYG twice"},
        Refused{"WeekGivenTwice", "[[week]]\nnumber = 3\n[[week]]\nnumber = 3\n",
                "line 4, column 10: week 3 is given twice"},
        Refused{"ResultOfATeamOfNoDivision",
                "[[division]]\nteams = [\"NYG\", \"DAL\"]\n[[result]]\nweek = 2\n"
                "teams = [\"NYG\", \"SF\"]\npoints = [2, 0]\n",
                "line 5, column 9: a result names SF, which is in no division"},
        Refused{"ResultWithoutPoints", "[[result]]\nweek = 2\nteams = [\"NYG\", \"SF\"]\n",
                "line 1, column 1: a result is to give its week, teams and points"},
        Refused{"ConferenceBesideDivision",
                "[[conference]]\nname = \"E\"\n[[division]]\nname = \"A\"\n",
                "line 3, column 1: [[division]] at the top level and [[conference]] cannot both "
                "be given (put the divisions in their conferences)"},
        Refused{"ColourNamedNotHex", "[teams.NYG]\ncolor = \"navy\"\n",
                "line 2, column 9: the team's color \"navy\" is no CSS hex colour (\"#\" and 3 or "
                "6 hexadecimal digits: \"#039\", \"#003594\")"},
        Refused{"ColourOfFourDigits", "[teams.NYG]\ncolor = \"#0035\"\n",
                "line 2, column 9: the team's color \"#0035\" is no CSS hex colour (\"#\" and 3 or "
                "6 hexadecimal digits: \"#039\", \"#003594\")"},
        Refused{"ColourWithoutHash", "[teams.NYG]\ncolor = \"003594\"\n",
                "line 2, column 9: the team's color \"003594\" is no CSS hex colour (\"#\" and 3 "
                "or 6 hexadecimal digits: \"#039\", \"#003594\")"},
        Refused{"ColourNotHexDigits", "[teams.NYG]\ncolor = \"#00359g\"\n",
                "line 2, column 9: the team's color \"#00359g\" is no CSS hex colour (\"#\" and 3 "
                "or 6 hexadecimal digits: \"#039\", \"#003594\")"},
        Refused{"ColourCarryingMoreCss", "[teams.NYG]\ncolor = \"#039; background: url(x)\"\n",
                "line 2, column 9: the team's color \"#039; background: url(x)\" is no CSS hex "
                "colour (\"#\" and 3 or 6 hexadecimal digits: \"#039\", \"#003594\")"},
        Refused{"ColourNotAString", "[teams.NYG]\ncolor = 0x003594\n",
                "line 2, column 9: the team's color is to be a string"},
        Refused{"LogoAbsolute", "[teams.NYG]\nlogo = \"/etc/nyg.png\"\n",
                "line 2, column 8: the team's logo \"/etc/nyg.png\" is to be relative to the "
                "league file's folder"},
        Refused{"LogoClimbingOut", "[teams.NYG]\nlogo = \"logos/../../nyg.png\"\n",
                "line 2, column 8: the team's logo \"logos/../../nyg.png\" is to name a file "
                "inside the league file's folder (no empty, \".\" or \"..\" part)"},
        Refused{"LogoWithAnEmptyPart", "[teams.NYG]\nlogo = \"logos//nyg.png\"\n",
                "line 2, column 8: the team's logo \"logos//nyg.png\" is to name a file inside the "
                "league file's folder (no empty, \".\" or \"..\" part)"},
        Refused{"LogoWithBackslashes", "[teams.NYG]\nlogo = 'logos\\nyg.png'\n",
                "line 2, column 8: the team's logo \"logos\\nyg.png\" is to be a path with \"/\" "
                "between its folders, without a drive or a backslash"},
        Refused{"LogoOnADrive", "[teams.NYG]\nlogo = \"C:nyg.png\"\n",
                "line 2, column 8: the team's logo \"C:nyg.png\" is to be a path with \"/\" "
                "between its folders, without a drive or a backslash"},
        Refused{"LogoNeitherPngNorSvg", "[teams.NYG]\nlogo = \"logos/nyg.gif\"\n",
                "line 2, column 8: the team's logo \"logos/nyg.gif\" is to be a .png or .svg file"},
        Refused{"LogoEmpty", "[teams.NYG]\nlogo = \"\"\n",
                "line 2, column 8: the team's logo \"\" is empty"},
        Refused{"NoRosterSlot", "[teams.NYG]\nplayers = { QB3 = \"X\" }\n",
                "line 2, column 13: \"QB3\" is no roster slot (QB1 to P)"},
        Refused{"NoStatisticsColumn", "[labels]\n31 = \"Tackles\"\n",
                "line 2, column 1: \"31\" is no statistics column (3 to 30)"},
        Refused{"EmptyLabel", "[labels]\n7 = \"\"\n",
                "line 2, column 5: the label of column 7 is empty"},
        Refused{"AbbreviationTooLong", "[[division]]\nteams = [\"GIANTS\"]\n",
                "line 2, column 10: a team \"GIANTS\" is longer than the game's abbreviations "
                "(three letters at most)"},
        Refused{"NegativeWeek", "[[week]]\nnumber = 0\n",
                "line 2, column 10: a week's number is to be 1 to 99, not 0"},
        // Characters past ASCII outside a string, named where they are
        // (toml++ 3.3 is handed none of them).
        Refused{"NonAsciiOutsideAString",
                "# Bayou \u00e9t\u00e9\nname = \"Caf\u00e9\"\n"
                "[[conference\u045bdivision]]\n",
                "line 3, column 13: Error while parsing table header: expected ']', saw "
                "'\u045b'"},
        Refused{"NonAsciiAfterAMultiLineString",
                "name = \"\"\"a \\\"\"\" \u00e9\n\"\"\"\nseason = '''\u00e9''' \u00e9\n",
                "line 3, column 18: Error while parsing key-value pair: expected a comment or "
                "whitespace, saw '\u00e9'"},
        Refused{"NotUtf8", "name = \"a\"\nseason = \"\xff\"\n",
                "line 2, column 11: the file is not UTF-8 text, as TOML is"},
        Refused{"NoToml", "name = \"L\"\nname = \"M\"\n",
                "line 2, column 8: Error while parsing key-value pair: cannot redefine existing "
                "string 'name'"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillorn::season
