// The league's website of a season book as every front-end makes it: from
// the count the book was made by, its file names known before it is written.
#include "season/season_site.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillorn::season {
namespace {

const std::string golden = QUILLORN_GOLDEN_DIR;

// Two games: one as its player and team files (week 7, BUF-MIA), and one as
// a Nestopia save state, which has no signature (week 12).
BookOptions keepingGames(BookOptions options) {
    options.keepGames = true;
    return options;
}

struct CountedBook {
    explicit CountedBook(BookOptions given)
        : options(keepingGames(std::move(given))), count(options) {
        const std::vector<std::string> paths = {golden + "/virtuanes/full/player.txt",
                                                golden + "/virtuanes/full/team.txt",
                                                golden + "/nestopia/week12.nst"};
        std::vector<SeasonInput> inputs;
        for (const std::string& path : paths) inputs.push_back({path, std::nullopt});
        inputs.back().choice = profileChoice(nestopiaProfile);
        book = countBook(count, inputs, options);
    }
    BookOptions options;
    SeasonCount count;
    SeasonBook book;
};

std::vector<BookFile> rendered(const SeasonSite& site) {
    Result<SiteTemplates> templates = SiteTemplates::parse();
    EXPECT_TRUE(templates);
    std::vector<BookFile> files;
    site.render(*templates, [&](BookFile file) { files.push_back(std::move(file)); });
    return files;
}

TEST(SeasonSite, NamesEveryFileItRendersInItsOrderBeforeAnyIsMade) {
    const CountedBook counted(BookOptions{});
    ASSERT_EQ(counted.book.games, 2u);
    const SeasonSite site(counted.count, counted.options);
    const std::vector<BookFile> files = rendered(site);
    std::vector<std::string> names;
    for (const BookFile& file : files) names.push_back(file.name);
    EXPECT_EQ(site.fileNames(), names);
    // Two games, four teams: each a page (in standings order), each game a box score.
    EXPECT_EQ(names, (std::vector<std::string>{"index.html", "weeks.html", "teams/SF.html",
                                               "teams/BUF.html", "teams/MIA.html", "teams/LA.html",
                                               "games/07_BUF-MIA.html", "games/12_SF-LA.html",
                                               "leaders.html", "style.css"}));
}

TEST(SeasonSite, IsTheSiteOfTheCountsSeasonByTheBooksTitleLabelsAndLeague) {
    BookOptions options;
    options.labels = {{22, "Tackles"}};
    Result<League> league = parseLeague(
        "name = \"Dialog League\"\nseason = \"2026\"\n"
        "[teams.BUF]\nname = \"Buffalo\"\n",
        "league.toml");
    ASSERT_TRUE(league) << league.failure().reason;
    options.league = std::move(*league);
    const CountedBook counted(options);
    const std::vector<BookFile> files = rendered(SeasonSite(counted.count, counted.options));
    // The same files as the model made of the count with those options.
    const SiteModel model =
        makeSiteModel(counted.count.season(), counted.count.sheets(),
                      {"Season book", counted.options.labels, &*counted.options.league});
    const Result<std::vector<BookFile>> expected = renderSite(model);
    ASSERT_TRUE(expected);
    ASSERT_EQ(files.size(), expected->size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, (*expected)[i].name);
        EXPECT_EQ(files[i].bytes, (*expected)[i].bytes) << files[i].name;
    }
    const std::string& index = files.front().bytes;
    EXPECT_NE(index.find("Dialog League"), std::string::npos);  // the league's name its title
    EXPECT_NE(index.find("Buffalo"), std::string::npos);
    const std::string& leaders = files[files.size() - 2].bytes;
    EXPECT_NE(leaders.find("Tackles"), std::string::npos);
}

TEST(SeasonSite, TakesTheTitleGivenOverTheLeaguesName) {
    BookOptions options;
    options.title = "Our own";
    options.league = *parseLeague("name = \"Dialog League\"\n", "league.toml");
    const CountedBook counted(options);
    const std::vector<BookFile> files = rendered(SeasonSite(counted.count, counted.options));
    EXPECT_NE(files.front().bytes.find("Our own"), std::string::npos);
    EXPECT_EQ(files.front().bytes.find("Dialog League"), std::string::npos);
}

}  // namespace
}  // namespace quillorn::season
