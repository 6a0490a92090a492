/*
 * Orders teams by record and breaks their ties, working from a table of totals that is filled one
 * game at a time. makeTable sizes the table, countGame adds games to it or takes them out, and
 * rankTeams then only reads it. Ranking sorts by winning percentage first and hands each run of
 * equal teams to Ranker, which tries the tie steps 2 to 7 in turn. Teams are indices into the
 * table throughout, and percentages stay whole-number fractions, so equality is exact.
 */
#include "season/standings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillorn::season {
namespace {

// One team's value at one tie step, kept as a fraction so that percentages and plain point totals
// (den 1) sort through the same comparison.
struct Keyed {
    int team = 0;
    std::int64_t num = 0;  // the key is num / den, den > 0; den 0: num's sign times infinity
    std::int64_t den = 1;
};

int compareKeys(const Keyed& a, const Keyed& b) {
    if (a.den == 0 || b.den == 0) {
        const std::int64_t l = a.den == 0 ? a.num : 0;
        const std::int64_t r = b.den == 0 ? b.num : 0;
        return l > r ? 1 : l < r ? -1 : 0;
    }
    // Cross-multiplying keeps the order because both denominators are positive here, and it avoids
    // rounding: 5/10 against 1/2 gives 10 and 10, a true tie.
    const std::int64_t l = a.num * b.den;
    const std::int64_t r = b.num * a.den;
    return l > r ? 1 : l < r ? -1 : 0;
}

// A percentage as a key: a team with no games counts as .500.
Keyed percentage(int team, int half, int games) {
    if (games == 0) return {team, 1, 2};
    // Half points run to two a game, hence the doubled denominator: 3 wins and a tie in 5 games
    // are 7 half points, 7/10 or .700.
    return {team, half, 2 * static_cast<std::int64_t>(games)};
}

// A stable sort without a buffer of its own, for the few teams of a group;
// std::stable_sort for many.
template <typename T, typename Better>
void sortStable(T* first, T* last, Better better) {
    if (last - first < 2) return;  // (an empty vector's data may be null)
    if (last - first > 32) {
        std::stable_sort(first, last, better);
        return;
    }
    for (T* i = first + 1; i < last; ++i) {
        T value = *i;
        T* j = i;
        // A value moves only past those it strictly beats, so equal ones keep their order.
        for (; j > first && better(value, *(j - 1)); --j) *j = *(j - 1);
        *j = value;
    }
}

// Orders one group of tied teams in place, calling itself for the smaller groups that a step
// leaves tied.
class Ranker {
  public:
    Ranker(const StandingsTable& table, TieRule rule, std::vector<std::uint8_t>* reached)
        : table_(table), rule_(rule), reached_(reached) {}

    // Orders teams[first, last), which tie at every step before step.
    void resolve(int* first, int* last, int step) {
        const std::ptrdiff_t size = last - first;
        if (size < 2) return;
        // The keys of this group, kept while its subgroups are ordered.
        std::array<Keyed, 16> few;
        // Each call needs its own keys: the loop below goes on reading them after a nested resolve
        // returns.
        std::vector<Keyed> many;
        Keyed* keys = few.data();
        if (size > static_cast<std::ptrdiff_t>(few.size())) {
            many.resize(static_cast<std::size_t>(size));
            keys = many.data();
        }
        for (int s = step; s <= 7; ++s) {
            // Every team of a group that gets as far as the points steps is marked, whether or not
            // points then separate them. The vector is indexed by team and must already have an
            // entry for each.
            if (s == 5 && reached_)
                for (int* t = first; t != last; ++t) (*reached_)[static_cast<std::size_t>(*t)] = 1;
            if (s == 7) {
                // The last resort is the name, in ascending order; teams with equal names keep the
                // order they came in.
                sortStable(first, last,
                           [&](int a, int b) { return table_.names[a] < table_.names[b]; });
                return;
            }
            if (!keysAt(s, first, last, keys)) continue;
            sortStable(keys, keys + size,
                       [](const Keyed& a, const Keyed& b) { return compareKeys(a, b) > 0; });
            // The keys are sorted, so equal ends mean that all are equal and the step decided
            // nothing.
            if (compareKeys(keys[0], keys[size - 1]) == 0) continue;
            // Separated: each group still tied starts again at step 2.
            for (std::ptrdiff_t i = 0; i < size; ++i) first[i] = keys[i].team;
            std::ptrdiff_t begin = 0;
            for (std::ptrdiff_t i = 1; i <= size; ++i) {
                // The test for i == size comes first, closing the last group without reading past
                // the keys. Since the ends differ, each group is smaller than this one, which is
                // why the recursion ends. With keys .750, .500, .500 the first team is settled and
                // the other two start over between themselves.
                if (i == size || compareKeys(keys[begin], keys[i]) != 0) {
                    resolve(first + begin, first + i, 2);
                    begin = i;
                }
            }
            return;
        }
    }

  private:
    // Each team's key at step (2 to 6) into keys; false when the step does
    // not apply to this group.
    bool keysAt(int step, const int* first, const int* last, Keyed* keys) {
        std::size_t k = 0;
        const int n = table_.teams();
        const TeamPlace& place = table_.places[static_cast<std::size_t>(*first)];
        if (step == 3 || step == 4) {
            for (const int* t = first; t != last; ++t) {
                const TeamPlace& p = table_.places[static_cast<std::size_t>(*t)];
                // The step needs the whole group in one division; a negative number means none, so
                // two such teams don't count as sharing one.
                if (step == 3 && (p.division < 0 || p.division != place.division)) return false;
                if (step == 4 && (p.conference < 0 || p.conference != place.conference))
                    return false;
            }
        }
        for (const int* t = first; t != last; ++t) {
            const TeamRecord& r = table_.records[static_cast<std::size_t>(*t)];
            switch (step) {
                case 2: {
                    int half = 0;
                    int games = 0;
                    // Only games within the group count, so a subgroup's head-to-head record can
                    // differ from that of the larger group it came from.
                    for (const int* o = first; o != last; ++o) {
                        const std::size_t at = static_cast<std::size_t>(*t * n + *o);
                        half += table_.meetingHalfPoints[at];
                        games += table_.meetingGames[at];
                    }
                    // One team without a game against the others rules the step out for the whole
                    // group. Keys already written don't matter, as the next step fills them from
                    // the start.
                    if (games == 0) return false;
                    keys[k++] = percentage(*t, half, games);
                    break;
                }
                case 3:
                    keys[k++] = percentage(*t, r.divisionHalfPoints, r.divisionGames);
                    break;
                case 4:
                    keys[k++] = percentage(*t, r.conferenceHalfPoints, r.conferenceGames);
                    break;
                case 5:
                    // The team in question below (or above) any difference.
                    if (*t == rule_.team && rule_.favour != Favour::None)
                        keys[k++] = Keyed{*t, rule_.favour == Favour::Wins ? 1 : -1, 0};
                    else
                        keys[k++] = Keyed{*t, r.pointsFor - r.pointsAgainst, 1};
                    break;
                default:
                    keys[k++] = Keyed{*t, r.pointsFor, 1};
                    break;
            }
        }
        return true;
    }

    const StandingsTable& table_;
    TieRule rule_;
    std::vector<std::uint8_t>* reached_;
};

}  // namespace

// The team numbers are placeholders, as the comparison looks only at the fractions.
int comparePercentages(int halfA, int gamesA, int halfB, int gamesB) {
    return compareKeys(percentage(0, halfA, gamesA), percentage(0, halfB, gamesB));
}

StandingsTable makeTable(std::vector<std::string> names, std::vector<TeamPlace> places) {
    StandingsTable table;
    const std::size_t n = names.size();
    table.names = std::move(names);
    table.places = std::move(places);
    // Every team gets a place: missing ones are default-made and surplus ones dropped.
    table.places.resize(n);
    table.records.assign(n, {});
    // One row of n entries per team, one column per opponent.
    table.meetingHalfPoints.assign(n * n, 0);
    table.meetingGames.assign(n * n, 0);
    return table;
}

// A sign of 1 counts the game and -1 takes the same game out again, provided the teams' places
// haven't changed in between.
void countGame(StandingsTable& table, const PlayedGame& game, int sign) {
    const auto one = [&](int team, int other, int pointsFor, int pointsAgainst,
                         GameOutcome outcome) {
        TeamRecord& r = table.records[static_cast<std::size_t>(team)];
        const int half = outcome == GameOutcome::Won ? 2 : outcome == GameOutcome::Tied ? 1 : 0;
        r.games += sign;
        r.wins += outcome == GameOutcome::Won ? sign : 0;
        r.losses += outcome == GameOutcome::Lost ? sign : 0;
        r.ties += outcome == GameOutcome::Tied ? sign : 0;
        r.halfPoints += sign * half;
        r.pointsFor += sign * pointsFor;
        r.pointsAgainst += sign * pointsAgainst;
        const TeamPlace& a = table.places[static_cast<std::size_t>(team)];
        const TeamPlace& b = table.places[static_cast<std::size_t>(other)];
        if (a.division >= 0 && a.division == b.division) {
            r.divisionGames += sign;
            r.divisionHalfPoints += sign * half;
        }
        if (a.conference >= 0 && a.conference == b.conference) {
            r.conferenceGames += sign;
            r.conferenceHalfPoints += sign * half;
        }
        // Each side writes to its own row, so the two calls below fill both [team1][team2] and
        // [team2][team1].
        const std::size_t at = static_cast<std::size_t>(team * table.teams() + other);
        table.meetingGames[at] += sign;
        table.meetingHalfPoints[at] += sign * half;
    };
    const GameOutcome other = game.outcome == GameOutcome::Won    ? GameOutcome::Lost
                              : game.outcome == GameOutcome::Lost ? GameOutcome::Won
                                                                  : GameOutcome::Tied;
    one(game.team1, game.team2, game.points1, game.points2, game.outcome);
    one(game.team2, game.team1, game.points2, game.points1, other);
}

void rankTeams(const StandingsTable& table, std::vector<int>& teams, TieRule rule,
               std::vector<std::uint8_t>* reachedPoints, std::size_t needed) {
    const auto step1 = [&](int a, int b) {
        const TeamRecord& ra = table.records[static_cast<std::size_t>(a)];
        const TeamRecord& rb = table.records[static_cast<std::size_t>(b)];
        // Here a team without games ranks below any that has played, even a winless one, and ties
        // with others without games; the .500 rule isn't reached.
        if (ra.games == 0 || rb.games == 0) return (ra.games != 0) - (rb.games != 0);
        return comparePercentages(ra.halfPoints, ra.games, rb.halfPoints, rb.games);
    };
    sortStable(teams.data(), teams.data() + teams.size(),
               [&](int a, int b) { return step1(a, b) > 0; });
    Ranker ranker(table, rule, reachedPoints);
    std::size_t begin = 0;
    // Stops once the first needed places are settled. A group that starts before that point is
    // resolved whole: with needed 7, a tie over indices 5 to 8 is fully ordered, while later
    // groups keep only their percentage order.
    for (std::size_t i = 1; i <= teams.size() && begin < needed; ++i) {
        if (i == teams.size() || step1(teams[begin], teams[i]) != 0) {
            ranker.resolve(teams.data() + begin, teams.data() + i, 2);
            begin = i;
        }
    }
}

}  // namespace quillorn::season
