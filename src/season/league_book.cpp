/*
 * Builds the LeagueBook in one pass over the season and the league file. The teams of both get one
 * numbering first, the index into the book's table, and games, divisions, seeds, marks and
 * standings are all written in it; seasonTeam leads back to season.teams. The steps of
 * makeLeagueBook fill the book in turn and read what earlier steps left there, so their order
 * matters. The functions after the anonymous namespace look up names, notes and the team order for
 * whoever shows the book.
 */
#include "season/league_book.h"

#include <algorithm>
#include <unordered_map>

#include "season/weeks.h"

namespace quillorn::season {
namespace {

// Marks a team of the table that the season has no entry for; it must be tested for before
// seasonTeam is used as an index.
constexpr std::size_t none = static_cast<std::size_t>(-1);

GameOutcome outcomeOf(std::uint8_t result1) {
    return result1 == 0 ? GameOutcome::Won : result1 == 1 ? GameOutcome::Lost : GameOutcome::Tied;
}

// The book's teams by name: each name's index into the book's table.
struct TeamIndex {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> index;

    // Returns the index of name, new or known. A known name keeps its first index and its first
    // fromSeason, so the season's teams must be added before the league's, which come with none.
    // names and seasonTeam grow together and stay the same length.
    std::size_t add(LeagueBook& book, const std::string& name, std::size_t fromSeason) {
        const auto [it, fresh] = index.try_emplace(name, names.size());
        if (fresh) {
            names.push_back(name);
            book.seasonTeam.push_back(fromSeason);
        }
        return it->second;
    }
};

// The teams: those the season counted anything of, then the league's, placed
// in its conferences and divisions; the book's table and shape of them.
TeamIndex placeTeams(const Season& season, const League& league, LeagueBook& book) {
    TeamIndex teams;
    // The table's indexes follow standingsOrder, not the order of season.teams, so the index into
    // season.teams is kept beside each name.
    for (const std::size_t i : standingsOrder(season)) teams.add(book, season.teams[i].name, i);
    std::vector<TeamPlace> places;
    // Runs on through the conferences: with two divisions in the first and three in the second,
    // the second's are 2, 3 and 4. placeNames turns this back.
    int divisionIndex = 0;
    for (std::size_t c = 0; c < league.conferences.size(); ++c) {
        book.shape.conferences.emplace_back();
        book.shape.conferenceDivisions.emplace_back();
        for (const LeagueDivision& division : league.conferences[c].divisions) {
            book.shape.conferenceDivisions.back().push_back(divisionIndex);
            book.shape.divisions.emplace_back();
            for (const std::string& team : division.teams) {
                const std::size_t t = teams.add(book, team, none);
                // A team new to the table has no place yet, so places must grow before it is
                // written to. Teams skipped over on the way get the default place, which stays
                // theirs if no division names them.
                places.resize(teams.names.size());
                places[t] = {static_cast<int>(c), divisionIndex};
                book.shape.divisions.back().push_back(static_cast<int>(t));
                book.shape.conferences.back().push_back(static_cast<int>(t));
            }
            ++divisionIndex;
        }
    }
    for (const LeagueWeek& week : league.weeks)
        for (const auto& game : week.games)
            for (const std::string& team : game) teams.add(book, team, none);
    // Teams known only from the schedule were added after the last resize; makeTable gets a place
    // for each name.
    places.resize(teams.names.size());
    book.table = makeTable(teams.names, places);
    return teams;
}

// The games counted, into the book's table, by week.
std::vector<WeekGame> countGames(const Season& season, const TeamIndex& teams, LeagueBook& book) {
    std::vector<WeekGame> weekGames;
    for (const std::uint64_t key : resultKeys(season)) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        // at throws for a name placeTeams did not add, so that step must come first.
        const PlayedGame game{static_cast<int>(teams.index.at(id.team1)),
                              static_cast<int>(teams.index.at(id.team2)), record.score1,
                              record.score2, outcomeOf(record.result1)};
        countGame(book.table, game);
        weekGames.push_back({id.game, game});
    }
    book.throughWeek = throughWeek(weekGames);
    return weekGames;
}

// The schedule's games not counted yet.
void findToPlay(const Season& season, const League& league, const TeamIndex& teams,
                LeagueBook& book) {
    book.hasSchedule = !league.weeks.empty();
    for (const LeagueWeek& week : league.weeks) {
        for (const auto& game : week.games) {
            // gameKey depends on the order of the two teams, and the schedule may list them the
            // other way round than the season does; both orders are tried below. A record whose
            // team rows were not added does not count as played.
            const auto counted = [&](const std::string& a, const std::string& b) {
                const auto it = season.games.find(gameKey(week.number, a, b));
                return it != season.games.end() && it->second.teamAdded;
            };
            if (counted(game[0], game[1]) || counted(game[1], game[0])) continue;
            book.toPlay.push_back({week.number, teams.index.at(game[0]), teams.index.at(game[1])});
        }
    }
}

// Each team's playoff mark, from the games still to play (none without a
// schedule).
std::vector<Mark> markTeams(LeagueBook& book) {
    // Without a schedule these marks stay None and exactMarks keeps its default.
    std::vector<Mark> marks(static_cast<std::size_t>(book.table.teams()), Mark::None);
    if (book.hasSchedule) {
        std::vector<GameToPlay> toPlay;
        for (const ScheduledGame& g : book.toPlay)
            toPlay.push_back({static_cast<int>(g.team1), static_cast<int>(g.team2)});
        const PlayoffMarks found = playoffMarks(book.table, book.shape, toPlay);
        marks = found.marks;
        book.exactMarks = found.exact;
    }
    return marks;
}

// Each team's seed in the book's playoff picture (0: outside it).
std::vector<int> seedTeams(const LeagueBook& book) {
    // Reads the seeds from book.picture, so the picture must be made before. A seed is the place
    // in the conference's list plus 1, and teams of two conferences can hold the same seed.
    std::vector<int> seeds(static_cast<std::size_t>(book.table.teams()), 0);
    for (const ConferencePicture& picture : book.picture)
        for (std::size_t s = 0; s < picture.seeds.size(); ++s)
            seeds[static_cast<std::size_t>(picture.seeds[s])] = static_cast<int>(s) + 1;
    return seeds;
}

// The order of the standings, each team's rank in its division.
void rankStandings(const std::vector<WeekGame>& weekGames, const std::vector<int>& seeds,
                   const std::vector<Mark>& marks, bool divisions, LeagueBook& book) {
    const int n = book.table.teams();
    const auto outcomes = teamOutcomes(n, weekGames);
    // Appends one team to the standings; the order of the calls is the order shown.
    const auto standing = [&](int t, int rank) {
        const auto at = static_cast<std::size_t>(t);
        book.standings.push_back(
            {at, rank, seeds[at], marks[at], streakOf(outcomes[at]), lastFiveOf(outcomes[at])});
    };
    // Remembers which teams a division has ranked, so that each remaining team is added once,
    // after them.
    std::vector<std::uint8_t> placed(static_cast<std::size_t>(n), 0);
    if (divisions) {
        for (const std::vector<int>& teams : divisionRanks(book.table, book.shape)) {
            for (std::size_t r = 0; r < teams.size(); ++r) {
                standing(teams[r], static_cast<int>(r) + 1);
                placed[static_cast<std::size_t>(teams[r])] = 1;
            }
        }
    }
    // The teams in no division, which without divisions means every team. They are ranked together
    // but get division rank 0.
    std::vector<int> rest;
    for (int t = 0; t < n; ++t)
        if (!placed[static_cast<std::size_t>(t)]) rest.push_back(t);
    rankTeams(book.table, rest);
    for (const int t : rest) {
        standing(t, 0);
        const TeamRecord& r = book.table.records[static_cast<std::size_t>(t)];
        // A team that only the schedule names, with no counted game and no season entry, is in the
        // standings but not listed as apart.
        if (divisions && (r.games > 0 || book.seasonTeam[static_cast<std::size_t>(t)] != none))
            book.apart.push_back(static_cast<std::size_t>(t));
    }
}

// The leaders of each named column, from the slots of the teams in
// standings order.
void findLeaders(const Season& season, const ColumnNames& columns, LeagueBook& book) {
    std::vector<LeaderCandidate> candidates;
    for (const LeagueStanding& s : book.standings) {
        const std::size_t from = book.seasonTeam[s.team];
        // A team the season counted nothing of has no slot totals to offer.
        if (from == none) continue;
        const TeamSeason& team = season.teams[from];
        for (int slot = 0; slot < slotCount; ++slot) {
            const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
            // candidates and leaderSlots grow in step: LeaderEntry::candidate indexes both, which
            // is how a leader is led back to its team and slot.
            candidates.push_back({slot, totals.games, totals.sums});
            book.leaderSlots.push_back({s.team, slot});
        }
    }
    std::vector<int> named;
    for (int column = firstStatColumn; column <= lastStatColumn; ++column)
        if (!columns[static_cast<std::size_t>(column - firstStatColumn)].empty())
            named.push_back(column);
    book.leaders = columnLeaders(candidates, named);
}

}  // namespace

std::vector<std::size_t> leagueTeamOrder(const LeagueBook& book) {
    std::vector<std::size_t> order;
    for (const LeagueStanding& s : book.standings)
        if (book.seasonTeam[s.team] != none) order.push_back(book.seasonTeam[s.team]);
    return order;
}

// The first result that fits by week and teams decides, even if its note is empty. The view points
// into league, which must outlive it.
std::string_view enteredNote(const League& league, const GameId& id) {
    for (const LeagueResult& r : league.results) {
        if (r.week == id.game && ((r.teams[0] == id.team1 && r.teams[1] == id.team2) ||
                                  (r.teams[0] == id.team2 && r.teams[1] == id.team1)))
            return r.note;
    }
    return {};
}

// An unknown team, a slot out of range and a slot without a name all give an empty view; the range
// is checked before the roster is indexed.
std::string_view playerName(const League& league, std::string_view team, int slot) {
    const LeagueTeam* entry = leagueTeam(league, team);
    if (!entry || slot < 0 || slot >= slotCount) return {};
    return entry->players[static_cast<std::size_t>(slot)];
}

TeamPlaceNames placeNames(const League& league, const TeamPlace& place) {
    TeamPlaceNames names;
    if (place.conference < 0) return names;
    const LeagueConference& conference =
        league.conferences[static_cast<std::size_t>(place.conference)];
    names.conference = conference.name;
    // The place counts divisions through the whole league, so those of the earlier conferences are
    // taken off: division 3 in conference 1, after a conference of two, is that conference's
    // division 1, its second.
    int division = place.division;
    for (std::size_t c = 0; c < static_cast<std::size_t>(place.conference); ++c)
        division -= static_cast<int>(league.conferences[c].divisions.size());
    if (division >= 0 && static_cast<std::size_t>(division) < conference.divisions.size())
        names.division = conference.divisions[static_cast<std::size_t>(division)].name;
    return names;
}

LeagueBook makeLeagueBook(const Season& season, const League& league, const ColumnNames& columns) {
    LeagueBook book;
    const bool divisions = !league.conferences.empty();
    const TeamIndex teams = placeTeams(season, league, book);
    const std::vector<WeekGame> weekGames = countGames(season, teams, book);
    // placeTeams left the shape empty, as there was no conference to walk. The empty entry in
    // conferenceDivisions keeps that list as long as conferences.
    if (!divisions) {
        // One table of every team, seeded as one conference.
        book.shape.conferences.emplace_back();
        for (int t = 0; t < book.table.teams(); ++t) book.shape.conferences.back().push_back(t);
        book.shape.conferenceDivisions.emplace_back();
    }
    book.shape.playoffTeams = league.playoffTeams;
    // markTeams reads the games to play and the finished shape, and seedTeams below reads the
    // picture; each has to be filled by then.
    findToPlay(season, league, teams, book);
    const std::vector<Mark> marks = markTeams(book);
    book.picture = playoffPicture(book.table, book.shape);
    rankStandings(weekGames, seedTeams(book), marks, divisions, book);
    findLeaders(season, columns, book);
    return book;
}

}  // namespace quillorn::season
