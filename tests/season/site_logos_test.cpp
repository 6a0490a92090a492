// The teams' logos of a league's website: each PNG or SVG handed over by its
// league-file path taken as it is, and every one that is not the file its
// name says, or that could run a script, refused with the reason.
#include "season/site_logos.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillorn::season {
namespace {

// The tests hand siteLogos a league and the files given for it, and check that it returns one logo
// for each team that names one, or a failure with its kind, path and reason. logoPaths tells which
// files a league needs, and logoProblem judges the bytes of one. These bytes serve as an accepted
// PNG and, under an .svg name, as a refused one. Both lengths of 8 are spelled out because the
// second half starts with a NUL, where a C string would end.
const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR", 8);

// What may stand before the root element and still be accepted: a byte order mark, an XML
// declaration, a comment and a DOCTYPE that declares no entity. The text holds letters beyond
// ASCII, so the UTF-8 check has something to pass.
constexpr const char* plainSvg =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- the Bayou's star -->\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<polygon points=\"5,0 6,4 10,4 7,6 8,10 5,7 2,10 3,6 0,4 4,4\" fill=\"#ffc72c\" "
    "stroke-width=\"0.5\"/><text x=\"1\" y=\"9\">Bayou \u00e9t\u00e9</text></svg>\n";

// An empty path stands for a team without a logo.
League leagueOf(std::string logo) {
    League league;
    LeagueTeam team;
    team.abbreviation = "NYG";
    team.logo = std::move(logo);
    league.teams.push_back(std::move(team));
    return league;
}

TEST(SiteLogos, TakeAPngAndAPlainSvgByTheirLeagueFilePaths) {
    League league = leagueOf("logos/nyg.png");
    LeagueTeam dallas;
    dallas.abbreviation = "DAL";
    dallas.logo = "art/Star.SVG";
    league.teams.push_back(dallas);
    LeagueTeam washington;  // no logo
    washington.abbreviation = "WAS";
    league.teams.push_back(washington);
    LeagueTeam same;  // the same file as another team's
    same.abbreviation = "PHI";
    same.logo = "logos/nyg.png";
    league.teams.push_back(same);
    EXPECT_EQ(logoPaths(league), (std::vector<std::string>{"logos/nyg.png", "art/Star.SVG"}));

    // The files come in the other order than logoPaths lists them, so a match by position instead
    // of by path would give NYG the SVG.
    const BookFile files[] = {{"art/Star.SVG", plainSvg}, {"logos/nyg.png", png}};
    const Result<std::vector<SiteLogo>> logos = siteLogos(league, files);
    ASSERT_TRUE(logos) << logos.failure().reason;
    // Two files make three logos: NYG and PHI each get an entry with the same bytes, and WAS gets
    // none.
    ASSERT_EQ(logos->size(), 3U);
    EXPECT_EQ((*logos)[0].team, "NYG");
    EXPECT_EQ((*logos)[0].extension, ".png");
    EXPECT_EQ((*logos)[0].bytes, png);
    EXPECT_EQ((*logos)[1].team, "DAL");
    // The extension comes out in lower case, though the path ends in .SVG.
    EXPECT_EQ((*logos)[1].extension, ".svg");
    EXPECT_EQ((*logos)[1].bytes, plainSvg);
    EXPECT_EQ((*logos)[2].team, "PHI");
    EXPECT_EQ((*logos)[2].bytes, png);
}

TEST(SiteLogos, ALeagueWithoutLogosNeedsNoFile) {
    League league = leagueOf("");
    EXPECT_TRUE(logoPaths(league).empty());
    const Result<std::vector<SiteLogo>> logos = siteLogos(league, {});
    ASSERT_TRUE(logos);
    EXPECT_TRUE(logos->empty());
}

struct RefusedLogo {
    const char* name;
    const char* path;
    // A std::string and not a C string, since the oversized case is built at run time and holds
    // NUL bytes.
    std::string bytes;
    Failure::Kind kind;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedLogo. It prints the case's name in place of its bytes, which run past 1 MiB in one case.
void PrintTo(const RefusedLogo& c, std::ostream* out) {
    *out << c.name;
}

class SiteLogoRefusalTest : public testing::TestWithParam<RefusedLogo> {};

TEST_P(SiteLogoRefusalTest, SaysWhyAndNamesTheLogo) {
    const RefusedLogo& c = GetParam();
    // An acceptable logo that the league does not name comes first, so a failure that blamed the
    // wrong file would show in its path.
    const BookFile files[] = {{"logos/other.png", png}, {c.path, c.bytes}};
    const Result<std::vector<SiteLogo>> logos = siteLogos(leagueOf(c.path), files);
    ASSERT_FALSE(logos);
    EXPECT_EQ(logos.failure().kind, c.kind);
    EXPECT_EQ(logos.failure().path, c.path);
    EXPECT_EQ(logos.failure().reason, c.reason);
}

// A root element with its namespace around the given content, so that a refusal is due to the
// content alone.
std::string svg(std::string_view inside) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + std::string(inside) + "</svg>";
}

constexpr const char* noScript = ", and a logo is to have no script";

// The path's extension decides which check applies: PNG bytes named .svg fail as text, since 0x89
// cannot begin a UTF-8 character. Mixed case in ScRiPt and JavaScript asks for matching that
// ignores case, and onload stands after a line break with spaces around its equals sign. The
// entity case also holds character references, yet the entity is the reason expected, so the order
// of the checks matters. The name of a case becomes part of the test's name and must be unique, of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SiteLogoRefusalTest,
    testing::Values(
        RefusedLogo{"PngThatIsAGif", "logos/nyg.png", "GIF89a\x01\x00", Failure::Kind::Damaged,
                    "is no PNG file (it does not begin as one)"},
        RefusedLogo{"PngThatIsEmpty", "logos/nyg.png", "", Failure::Kind::Damaged,
                    "is no PNG file (it does not begin as one)"},
        RefusedLogo{"PngTooLarge", "logos/nyg.png", png + std::string(std::size_t{1} << 20, '\0'),
                    Failure::Kind::TooLarge, "a logo is at most 1 MiB"},
        RefusedLogo{"SvgThatIsAPng", "logos/nyg.svg", png, Failure::Kind::Damaged,
                    "is no SVG file (not UTF-8 text)"},
        RefusedLogo{"SvgThatIsHtml", "logos/nyg.svg", "<html><body><svg></svg></body></html>",
                    Failure::Kind::Damaged, "is no SVG file (its first element is not <svg>)"},
        RefusedLogo{"SvgOfAnotherElementNamedSvgSomething", "logos/nyg.svg", "<svgx></svgx>",
                    Failure::Kind::Damaged, "is no SVG file (its first element is not <svg>)"},
        RefusedLogo{"SvgWithAScript", "logos/nyg.svg", svg("<ScRiPt>alert(1)</script>"),
                    Failure::Kind::Damaged,
                    "is refused as a logo: it holds a <script> element, and a logo is to have no "
                    "script"},
        RefusedLogo{"SvgWithAnEventAttribute", "logos/nyg.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\"\n  onload = \"alert(1)\"/>",
                    Failure::Kind::Damaged,
                    "is refused as a logo: it holds an event attribute (on...=), and a logo is to "
                    "have no script"},
        RefusedLogo{"SvgWithForeignHtml", "logos/nyg.svg",
                    svg("<foreignObject><iframe/></foreignObject>"), Failure::Kind::Damaged,
                    "is refused as a logo: it holds a <foreignObject> element, and a logo is to "
                    "have no script"},
        RefusedLogo{"SvgWithAJavascriptLink", "logos/nyg.svg",
                    svg("<a href=\"JavaScript:alert(1)\"><circle r=\"4\"/></a>"),
                    Failure::Kind::Damaged,
                    "is refused as a logo: it holds a javascript: link, and a logo is to have no "
                    "script"},
        RefusedLogo{"SvgWithAnEntity", "logos/nyg.svg",
                    "<!DOCTYPE svg [<!ENTITY s \"&#60;script&#62;\">]>" + svg("&s;"),
                    Failure::Kind::Damaged,
                    "is refused as a logo: it holds an <!ENTITY> declaration, and a logo is to "
                    "have no script"},
        RefusedLogo{"SvgWithACharacterReference", "logos/nyg.svg",
                    svg("<a href=\"&#106;avascript:alert(1)\"/>"), Failure::Kind::Damaged,
                    "is refused as a logo: it holds a character reference (&#...;), which could "
                    "spell a script's name, and a logo is to have no script"}),
    [](const testing::TestParamInfo<RefusedLogo>& info) { return std::string(info.param.name); });

// Another logo is at hand, but it must not stand in for the one named.
TEST(SiteLogos, ALogoNotHandedOverIsRefusedByItsPath) {
    const BookFile files[] = {{"logos/other.png", png}};
    const Result<std::vector<SiteLogo>> logos = siteLogos(leagueOf("logos/nyg.png"), files);
    ASSERT_FALSE(logos);
    EXPECT_EQ(logos.failure().kind, Failure::Kind::Open);
    EXPECT_EQ(logos.failure().path, "logos/nyg.png");
    EXPECT_EQ(logos.failure().reason, "the logo was not given");
}

TEST(SiteLogos, AnSvgMayNameEventsInItsTextAndKeepWordsBeginningWithOn) {
    // "on" words that are no attribute: text, and attribute names such as "font".
    const std::string bytes = svg("<text font-size=\"2\" x=\"0\">Go on, win one = a title</text>");
    // An empty answer means the logo is accepted. The text holds "one =", which looks like an
    // event attribute but stands outside a tag.
    EXPECT_EQ(logoProblem("a.svg", bytes), "");
}

}  // namespace
}  // namespace quillorn::season
