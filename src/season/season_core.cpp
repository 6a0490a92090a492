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

SeasonCount::SeasonCount(SeasonCount&&) noexcept = default;
SeasonCount& SeasonCount::operator=(SeasonCount&&) noexcept = default;
SeasonCount::~SeasonCount() = default;

void SeasonCount::add(std::uint32_t index, const SeasonInput& input) {
    counting_->count(index, input);
}

std::vector<std::uint32_t> SeasonCount::toReread() const {
    return inputsToTakeBack(counting_->season);
}

void SeasonCount::takeBack(std::uint32_t index, const SeasonInput& input) {
    counting_->takeBack(index, input);
}

SeasonBook SeasonCount::stop() {
    SeasonBook book = std::move(counting_->result);
    book.stopped = true;
    return book;
}

SeasonBook SeasonCount::finish(std::span<const std::string_view> names) {
    Counting& counting = *counting_;
    Season& season = counting.season;
    // What was read is given back to the system before the book is written
    // (the allocator keeps freed memory otherwise), so that the page does
    // not come on top of it.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    if (awaitsTakingBack(season)) {
        // Told once for each input, unless its second read failed (told then).
        for (const std::uint32_t input : inputsToTakeBack(season)) {
            if (counting.failedAgain(input)) continue;
            for (const auto& [key, record] : season.games) {
                if (record.refused && record.playerAdded && record.playerInput == input) {
                    const std::string_view name = input < names.size() ? names[input] : "";
                    counting.tell(messages::changedSinceRead(input, name, gameIdOf(key)));
                    break;
                }
            }
        }
        return std::move(counting.result);
    }
    const League* league = counting.options.league ? &*counting.options.league : nullptr;
    if (league) {
        for (const LeagueResult& r : league->results) {
            if (enterResult(season, r.week, r.teams[0], r.teams[1], r.points[0], r.points[1]))
                counting.tell(messages::resultEntered({r.week, r.teams[0], r.teams[1]}, r.note));
        }
    }
    counting.result.games = countedGames(season);
    if (counting.result.games == 0) {
        counting.tell(messages::nothingCounted());
        return std::move(counting.result);
    }
    const std::vector<ColumnLabel> labels =
        shownLabels(counting.options.labels, league ? std::span<const std::string>(league->labels)
                                                    : std::span<const std::string>{});
    std::string title = counting.options.title;
    if (league) {
        if (!league->name.empty() && title == BookOptions{}.title) title = league->name;
        if (!league->season.empty()) title += " " + league->season;
    }
    const Report report{title, labels, names};
    LeagueBook leagueBook;
    LeaguePart part;
    if (league) {
        ColumnNames columns;
        for (const ColumnLabel& label : labels)
            columns[static_cast<std::size_t>(label.column - firstStatColumn)] = label.label;
        leagueBook = makeLeagueBook(season, *league, columns);
        part = {league, &leagueBook};
        for (const std::size_t team : leagueBook.apart)
            counting.tell(messages::teamApart(leagueBook.table.names[team]));
    }
    const std::vector<std::size_t> order =
        league ? leagueTeamOrder(leagueBook) : standingsOrder(season);
    std::vector<BookFile>& files = counting.result.files;
    files.push_back({"standings.csv", standingsCsv(season, order, part)});
    files.push_back({"players.csv", playersCsv(season, order, report)});
    files.push_back({"games.csv", gamesCsv(season, part)});
    if (league) files.push_back({"leaders.csv", leadersCsv(season, report, part)});
    files.push_back({"season.html", seasonPage(season, order, report, part)});
    return std::move(counting.result);
}

SeasonBook makeSeasonBook(std::span<const SeasonInput> inputs, const BookOptions& options,
                          const std::function<void(const BookMessage&)>& onMessage) {
    SeasonCount count(options, onMessage);
    for (std::uint32_t index = 0; index < inputs.size(); ++index) {
        if (options.stop && options.stop()) return count.stop();
        count.add(index, inputs[index]);
    }
    for (const std::uint32_t index : count.toReread()) {
        if (options.stop && options.stop()) return count.stop();
        count.takeBack(index, inputs[index]);
    }
    std::vector<std::string_view> names;
    names.reserve(inputs.size());
    for (const SeasonInput& input : inputs) names.push_back(input.name);
    return count.finish(names);
}

}  // namespace quillorn::season
