/*
 * Carries a season from its inputs to the finished book, leaving the reading and adding up to a
 * Counting held behind a pointer. countBook drives the whole path: it adds the inputs in order,
 * hands again those whose refused games still sit in the totals, then finishes. Finishing checks
 * that nothing refused is left in the totals, enters the league's results, counts the games and
 * makes the files, in that order, since each step relies on the season as the one before left it.
 */
#include "season/season_core.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "season/book_messages.h"
#include "season/league_book.h"
#include "season/season_count.h"
#include "season/season_report.h"

namespace quillorn::season {

SeasonCount::SeasonCount(BookOptions options, std::function<void(const BookMessage&)> onMessage)
    : counting_(std::make_unique<Counting>(std::move(options), std::move(onMessage))) {}

// Defaulted here and not in the header, where Counting is only declared: unique_ptr must see the
// whole type to delete it. A moved-from count holds no Counting, so it may only be destroyed or
// assigned to.
SeasonCount::SeasonCount(SeasonCount&&) noexcept = default;
SeasonCount& SeasonCount::operator=(SeasonCount&&) noexcept = default;
SeasonCount::~SeasonCount() = default;

void SeasonCount::add(std::uint32_t index, const SeasonInput& input) {
    counting_->count(index, input);
}

RowKind SeasonCount::add(std::uint32_t index, const SeasonInput& input,
                         const std::function<void(const ReadState&, GameFiles&)>& onState) {
    return counting_->count(index, input, &onState);
}

std::vector<std::uint32_t> SeasonCount::toReread() const {
    // Worked out from the season as it stands, so asking before the last add can miss an input
    // whose game a later copy refuses.
    return inputsToTakeBack(counting_->season);
}

void SeasonCount::takeBack(std::uint32_t index, const SeasonInput& input) {
    counting_->takeBack(index, input);
}

const Season& SeasonCount::season() const {
    return counting_->season;
}
const GameSheets& SeasonCount::sheets() const {
    return counting_->sheets;
}

SeasonBook SeasonCount::stop() {
    SeasonBook book = std::move(counting_->result);
    book.stopped = true;
    return book;
}

namespace {

// Tells once for each input that changed since it was read, unless its second
// read failed (told then).
void tellChangedSinceRead(Counting& counting, std::span<const std::string_view> names) {
    const Season& season = counting.season;
    for (const std::uint32_t input : inputsToTakeBack(season)) {
        if (counting.failedAgain(input)) continue;
        for (const auto& [key, record] : season.games) {
            // One game still in the totals is enough to show that the input changed; the break
            // keeps it to one message however many of its games remain.
            if (record.refused && record.playerAdded && record.playerInput == input) {
                const std::string_view name = input < names.size() ? names[input] : "";
                counting.tell(messages::changedSinceRead(input, name, gameIdOf(key)));
                break;
            }
        }
    }
}

// Enters the league file's own results into the season, telling each entered.
void enterLeagueResults(Counting& counting, const League& league) {
    for (const LeagueResult& r : league.results) {
        // Only a result that takes the place of a counted one is told; one for a game with no
        // counted result is entered silently.
        if (enterResult(counting.season, r.week, r.teams[0], r.teams[1], r.points[0], r.points[1]))
            counting.tell(messages::resultEntered({r.week, r.teams[0], r.teams[1]}, r.note));
    }
}

// The book's title: the league's name in place of the default one, and its season after it.
std::string bookTitle(const std::string& title, const League* league) {
    std::string shown = title;
    if (league) {
        // With a league "Fall League" of season "3", the default title becomes "Fall League 3" and
        // a title "Cup" becomes "Cup 3". A title typed exactly like the default is taken for the
        // default.
        if (!league->name.empty() && shown == BookOptions{}.title) shown = league->name;
        if (!league->season.empty()) shown += " " + league->season;
    }
    return shown;
}

// The league's tables of the season, telling each team kept apart.
LeagueBook leagueBookOf(Counting& counting, const League& league,
                        std::span<const ColumnLabel> labels) {
    ColumnNames columns;
    // The label of firstStatColumn lands at index 0. A lower column would wrap to a huge index in
    // the cast, so labels must not name one.
    for (const ColumnLabel& label : labels)
        columns[static_cast<std::size_t>(label.column - firstStatColumn)] = label.label;
    LeagueBook leagueBook = makeLeagueBook(counting.season, league, columns);
    for (const std::size_t team : leagueBook.apart)
        counting.tell(messages::teamApart(leagueBook.table.names[team]));
    return leagueBook;
}

// Makes the book's files of a counted season into the counting's result.
void makeBookFiles(Counting& counting, std::span<const std::string_view> names) {
    const Season& season = counting.season;
    const League* league = counting.options.league ? &*counting.options.league : nullptr;
    const std::vector<ColumnLabel> labels =
        shownLabels(counting.options.labels, league ? std::span<const std::string>(league->labels)
                                                    : std::span<const std::string>{});
    const std::string title = bookTitle(counting.options.title, league);
    const Report report{title, labels, names,
                        counting.options.pageTemplate ? &*counting.options.pageTemplate : nullptr};
    // Declared outside the if because part keeps a pointer to it, which the calls below are given.
    LeagueBook leagueBook;
    LeaguePart part;
    if (league) {
        leagueBook = leagueBookOf(counting, *league, labels);
        part = {league, &leagueBook};
    }
    const std::vector<std::size_t> order =
        league ? leagueTeamOrder(leagueBook) : standingsOrder(season);
    std::vector<BookFile>& files = counting.result.files;
    files.push_back({"standings.csv", standingsCsv(season, order, part)});
    files.push_back({"players.csv", playersCsv(season, order, report)});
    files.push_back({"games.csv", gamesCsv(season, part)});
    if (league) files.push_back({"leaders.csv", leadersCsv(season, report, part)});
    files.push_back({"season.html", seasonPage(season, order, report, part)});
}

}  // namespace

SeasonBook SeasonCount::finish(std::span<const std::string_view> names) {
    Counting& counting = *counting_;
    // What was read is given back to the system before the book is written
    // (the allocator keeps freed memory otherwise), so that the page does
    // not come on top of it.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    // Totals that still hold a refused game's rows would be wrong, so this comes before anything
    // is entered or made.
    if (awaitsTakingBack(counting.season)) {
        tellChangedSinceRead(counting, names);
        return std::move(counting.result);
    }
    if (counting.options.league) enterLeagueResults(counting, *counting.options.league);
    counting.result.games = countedGames(counting.season);
    if (counting.result.games == 0) {
        counting.tell(messages::nothingCounted());
        return std::move(counting.result);
    }
    makeBookFiles(counting, names);
    // The result leaves by move, so finish is for one call; the season and the sheets stay behind
    // for season() and sheets().
    return std::move(counting.result);
}

SeasonBook countBook(SeasonCount& count, std::span<const SeasonInput> inputs,
                     const BookOptions& options) {
    for (std::uint32_t index = 0; index < inputs.size(); ++index) {
        if (options.stop && options.stop()) return count.stop();
        count.add(index, inputs[index]);
    }
    // Say input 2 disagrees with a game whose player rows came from input 0: the list is {0}, and
    // inputs[0] is read again. These indexes fit inputs only when the count was given no inputs
    // but these.
    for (const std::uint32_t index : count.toReread()) {
        if (options.stop && options.stop()) return count.stop();
        count.takeBack(index, inputs[index]);
    }
    std::vector<std::string_view> names;
    names.reserve(inputs.size());
    for (const SeasonInput& input : inputs) names.push_back(input.name);
    return count.finish(names);
}

SeasonBook makeSeasonBook(std::span<const SeasonInput> inputs, const BookOptions& options,
                          const std::function<void(const BookMessage&)>& onMessage) {
    SeasonCount count(options, onMessage);
    return countBook(count, inputs, options);
}

}  // namespace quillorn::season
