/*
 * Ranks teams into divisions, seeds and clinch marks. Picture is the shared engine: it turns one
 * standings table into division winners and seeds per conference, and keeps its buffers so that it
 * can run for many tables in a row. playoffPicture runs it once on the real table, while
 * enumerated runs it for each outcome of the remaining games and gathers what holds in all or in
 * none of them. byWins takes no table of outcomes at all and compares only the best and worst
 * records. playoffMarks chooses between the two by the number of games left, and both finish in
 * markOf.
 */
#include "season/playoffs.h"

#include <algorithm>
#include <bit>

namespace quillorn::season {
namespace {

// The picture of one outcome: which teams won their divisions and which are
// seeded, with the buffers kept from outcome to outcome.
class Picture {
  public:
    // seeded is copied from winner, so winner has to stay declared before it: members are built in
    // the order of their declaration.
    explicit Picture(int teams) : winner(static_cast<std::size_t>(teams)), seeded(winner) {}

    std::vector<std::uint8_t> winner;
    std::vector<std::uint8_t> seeded;
    std::vector<ConferencePicture> conferences;

    // ordered: the seeds in their order (else only which teams they are).
    // only, when given: the conferences to make again (one entry each); the
    // others keep what the last call made of them.
    void make(const StandingsTable& table, const PlayoffShape& shape, TieRule rule,
              std::vector<std::uint8_t>* reached, bool ordered = true,
              const std::vector<std::uint8_t>* only = nullptr) {
        // Resizing to the same length keeps the old entries, which is what lets a call with only
        // leave the other conferences as they were.
        conferences.resize(shape.conferences.size());
        for (std::size_t c = 0; c < shape.conferences.size(); ++c) {
            if (only && !(*only)[c]) continue;
            for (const int t : shape.conferences[c]) {
                const auto at = static_cast<std::size_t>(t);
                // The flags outlive a call, so a conference made again first clears those of its
                // own teams. Teams of no conference keep their initial 0.
                winner[at] = seeded[at] = 0;
                if (reached) (*reached)[at] = 0;
            }
            ConferencePicture& picture = conferences[c];
            winners_.clear();
            if (c < shape.conferenceDivisions.size()) {
                for (const int d : shape.conferenceDivisions[c]) {
                    // Ranked in a copy, since shape is shared by all outcomes and stays as given.
                    order_ = shape.divisions[static_cast<std::size_t>(d)];
                    if (order_.empty()) continue;
                    rankTeams(table, order_, rule, reached, 1);
                    winners_.push_back(order_.front());
                    winner[static_cast<std::size_t>(order_.front())] = 1;
                }
            }
            // A negative playoffTeams becomes 0 here, as the cast would otherwise turn it into a
            // huge count.
            const std::size_t seeds = static_cast<std::size_t>(std::max(shape.playoffTeams, 0));
            // Which winners are seeded takes their order only when there are
            // fewer seeds than winners.
            if (ordered || seeds < winners_.size())
                rankTeams(table, winners_, rule, reached, seeds);
            others_.clear();
            for (const int t : shape.conferences[c])
                if (!winner[static_cast<std::size_t>(t)]) others_.push_back(t);
            // With 7 seeds and 4 winners this is 3. With 3 seeds and 4 winners it is 0, where the
            // bare unsigned subtraction would wrap round.
            const std::size_t wildCards = seeds > winners_.size() ? seeds - winners_.size() : 0;
            rankTeams(table, others_, rule, reached,
                      ordered ? static_cast<std::size_t>(-1) : wildCards);
            // With fewer seeds than division winners the last winners are cut off: such a team has
            // its winner flag set but not its seeded flag.
            picture.seeds.assign(
                winners_.begin(),
                winners_.begin() + static_cast<std::ptrdiff_t>(std::min(seeds, winners_.size())));
            // Has to be read before the wild cards are appended, while seeds holds division
            // winners only.
            picture.winners = static_cast<int>(picture.seeds.size());
            // A conference with too few teams ends with fewer seeds than asked for, not with an
            // error.
            for (std::size_t i = 0; picture.seeds.size() < seeds && i < others_.size(); ++i)
                picture.seeds.push_back(others_[i]);
            for (const int t : picture.seeds) seeded[static_cast<std::size_t>(t)] = 1;
        }
    }

  private:
    std::vector<int> order_;
    std::vector<int> winners_;
    std::vector<int> others_;
};

// The strongest mark comes first, so a team that clinched its division is not shown as merely in
// the playoffs. Without seeds no team ever has a spot, and the seeds test keeps them all from
// being marked eliminated.
Mark markOf(bool inDivision, bool seeds, bool division, bool spot, bool anySpot) {
    if (inDivision && division) return Mark::Division;
    if (seeds && spot) return Mark::Playoff;
    if (seeds && !anySpot) return Mark::Eliminated;
    return Mark::None;
}

// Every win/loss outcome of the games to play.
PlayoffMarks enumerated(const StandingsTable& counted, const PlayoffShape& shape,
                        std::span<const GameToPlay> toPlay) {
    const int n = counted.teams();
    const auto un = static_cast<std::size_t>(n);
    // A working copy, because games are counted into it and taken out again for every outcome.
    StandingsTable table = counted;
    // Outcome bit k set: team 1 wins game k. All start as team 2's wins; the
    // outcomes are then walked in Gray-code order, one game turned each time.
    const auto game = [&](std::size_t k, bool team1Wins) {
        return PlayedGame{toPlay[k].team1, toPlay[k].team2, 0, 0,
                          team1Wins ? GameOutcome::Won : GameOutcome::Lost};
    };
    for (std::size_t k = 0; k < toPlay.size(); ++k) countGame(table, game(k, false));
    // The all flags start true and are cleared by the first outcome that fails them; anySpot
    // starts false and is set by the first outcome that gives a spot.
    std::vector<std::uint8_t> allDivision(un, 1), allSpot(un, 1), anySpot(un, 0);
    std::vector<std::uint8_t> reached(un, 0);
    std::vector<int> conferenceOf(un, -1);
    for (std::size_t c = 0; c < shape.conferences.size(); ++c)
        for (const int t : shape.conferences[c])
            conferenceOf[static_cast<std::size_t>(t)] = static_cast<int>(c);
    // The conferences an outcome changes: those of the game turned (the
    // records of no other team change).
    std::vector<std::uint8_t> changed(shape.conferences.size(), 1), one(changed.size(), 0);
    Picture plain(n), favoured(n);
    // The games tried are counted with 0 to 0 scores, so a tie that turns on points can't be
    // settled by them. With no game left the table is final: reached stays all 0 and the plain
    // picture stands.
    const bool unknownPoints = !toPlay.empty();
    std::uint32_t bits = 0;
    // The shift needs fewer than 32 games; playoffMarks sends at most 16 here, which makes 65536
    // outcomes.
    const std::uint32_t outcomes = std::uint32_t{1} << toPlay.size();
    for (std::uint32_t i = 0; i < outcomes; ++i) {
        if (i > 0) {
            // The lowest set bit of i names the game to turn: i = 1, 2, 3, 4 turns games 0, 1, 0,
            // 2, and bits runs through 1, 3, 2, 6. No outcome is met twice.
            const auto k = static_cast<std::size_t>(std::countr_zero(i));
            const bool was = (bits >> k) & 1U;
            // The game is taken out with the very outcome it was counted with, then counted the
            // other way; a mismatch here would spoil the table for all later outcomes.
            countGame(table, game(k, was), -1);
            countGame(table, game(k, !was));
            bits ^= std::uint32_t{1} << k;
            std::fill(changed.begin(), changed.end(), 0);
            for (const int t : {toPlay[k].team1, toPlay[k].team2})
                if (conferenceOf[static_cast<std::size_t>(t)] >= 0)
                    changed[static_cast<std::size_t>(conferenceOf[static_cast<std::size_t>(t)])] =
                        1;
        }
        plain.make(table, shape, {}, unknownPoints ? &reached : nullptr, false, &changed);
        // A conference unchanged gives what it gave before, which is counted
        // already.
        for (std::size_t t = 0; t < un; ++t) {
            const int c = conferenceOf[t];
            if (c < 0 || !changed[static_cast<std::size_t>(c)]) continue;
            bool division = plain.winner[t], spot = plain.seeded[t], some = plain.seeded[t];
            // This team's place hung on a tie flagged in reached, so its conference is made twice
            // more: as the loser of such ties for what it must be sure of, and as the winner for
            // what it may still hope for. Only t's own flags are read from favoured, as the
            // picture is bent in t's favour or against it.
            if (reached[t]) {
                std::fill(one.begin(), one.end(), 0);
                one[static_cast<std::size_t>(c)] = 1;
                favoured.make(table, shape, {static_cast<int>(t), Favour::Loses}, nullptr, false,
                              &one);
                division = favoured.winner[t];
                spot = favoured.seeded[t];
                favoured.make(table, shape, {static_cast<int>(t), Favour::Wins}, nullptr, false,
                              &one);
                some = favoured.seeded[t];
            }
            allDivision[t] &= division;
            allSpot[t] &= spot;
            anySpot[t] |= some;
        }
        // An all flag still 1 may yet fall and an anySpot still 0 may yet rise. Once no team has
        // either, every mark is settled as None and the other outcomes can be skipped.
        bool open = false;  // whether any mark can still change
        for (std::size_t t = 0; t < un; ++t)
            open = open || (conferenceOf[t] >= 0 && (allDivision[t] || allSpot[t] || !anySpot[t]));
        if (!open) break;
    }
    PlayoffMarks marks;
    marks.marks.assign(un, Mark::None);
    std::vector<std::uint8_t> inDivision(un, 0);
    for (const auto& teams : shape.divisions)
        for (const int t : teams) inDivision[static_cast<std::size_t>(t)] = 1;
    for (std::size_t t = 0; t < un; ++t) {
        if (conferenceOf[t] < 0) continue;
        marks.marks[t] =
            markOf(inDivision[t], shape.playoffTeams > 0, allDivision[t], allSpot[t], anySpot[t]);
    }
    return marks;
}

// By wins alone: each team's worst record (every game to play lost) and best
// (every one won), compared with no tie-breaker, so that a mark is never
// given too early.
PlayoffMarks byWins(const StandingsTable& counted, const PlayoffShape& shape,
                    std::span<const GameToPlay> toPlay) {
    const auto un = static_cast<std::size_t>(counted.teams());
    std::vector<int> remaining(un, 0);
    for (const GameToPlay& g : toPlay) {
        ++remaining[static_cast<std::size_t>(g.team1)];
        ++remaining[static_cast<std::size_t>(g.team2)];
    }
    // Half points stay and games grow: 18 half points in 13 games with 3 left give a worst record
    // of 18 in 16 and, below, a best of 24 in 16.
    const auto worst = [&](int t) {
        const TeamRecord& r = counted.records[static_cast<std::size_t>(t)];
        return std::pair{r.halfPoints, r.games + remaining[static_cast<std::size_t>(t)]};
    };
    const auto best = [&](int t) {
        const TeamRecord& r = counted.records[static_cast<std::size_t>(t)];
        const int left = remaining[static_cast<std::size_t>(t)];
        return std::pair{r.halfPoints + 2 * left, r.games + left};
    };
    // Whether a's record surely passes b's.
    const auto passes = [](std::pair<int, int> a, std::pair<int, int> b) {
        // Strictly greater: level percentages don't pass, since a tie-breaker could go either way.
        return comparePercentages(a.first, a.second, b.first, b.second) > 0;
    };
    PlayoffMarks marks;
    marks.exact = false;
    marks.marks.assign(un, Mark::None);
    std::vector<int> divisionOf(un, -1);
    for (std::size_t d = 0; d < shape.divisions.size(); ++d)
        for (const int t : shape.divisions[d])
            divisionOf[static_cast<std::size_t>(t)] = static_cast<int>(d);
    const int seeds = shape.playoffTeams;
    for (std::size_t c = 0; c < shape.conferences.size(); ++c) {
        const std::vector<int>& teams = shape.conferences[c];
        const int divisions = c < shape.conferenceDivisions.size()
                                  ? static_cast<int>(shape.conferenceDivisions[c].size())
                                  : 0;
        for (const int t : teams) {
            const int d = divisionOf[static_cast<std::size_t>(t)];
            bool division = d >= 0, beaten = false;
            // above counts the teams t can't be sure to finish ahead of, surelyAbove those it can
            // no longer catch. With 7 seeds and 4 divisions, the spot test below allows above to
            // be 3 at most: its division's winner and two rivals for the 3 wild cards.
            int above = 0, surelyAbove = 0;
            for (const int o : teams) {
                if (o == t) continue;
                if (!passes(worst(t), best(o))) ++above;
                if (passes(worst(o), best(t))) ++surelyAbove;
                if (d >= 0 && divisionOf[static_cast<std::size_t>(o)] == d) {
                    if (!passes(worst(t), best(o))) division = false;
                    if (passes(worst(o), best(t))) beaten = true;
                }
            }
            // Not winning its division, a team is passed by its division's
            // winner; at most one winner of each division passes it.
            const bool spot = divisions > 0 ? above - 1 < seeds - divisions : above < seeds;
            // Enough teams out of reach are not sufficient on their own: a team that can still win
            // its division stays in, however many records are better.
            const bool out = (d < 0 || beaten) && surelyAbove >= seeds;
            marks.marks[static_cast<std::size_t>(t)] =
                markOf(d >= 0, seeds > 0, division, spot, !out);
        }
    }
    return marks;
}

}  // namespace

std::vector<std::vector<int>> divisionRanks(const StandingsTable& table, const PlayoffShape& shape,
                                            TieRule rule) {
    // The copy keeps the order of shape.divisions, so ranks[d] belongs to division d.
    std::vector<std::vector<int>> ranks = shape.divisions;
    for (std::vector<int>& teams : ranks) rankTeams(table, teams, rule);
    return ranks;
}

std::vector<ConferencePicture> playoffPicture(const StandingsTable& table,
                                              const PlayoffShape& shape, TieRule rule) {
    Picture picture(table.teams());
    picture.make(table, shape, rule, nullptr);
    return picture.conferences;
}

// None gives the character 0, not a space, so a caller has to test for it before printing.
char markLetter(Mark mark) {
    switch (mark) {
        case Mark::Division:
            return 'y';
        case Mark::Playoff:
            return 'x';
        case Mark::Eliminated:
            return 'e';
        case Mark::None:
            break;
    }
    return 0;
}

// 16 games are still enumerated and 17 go by wins; each further game would double the outcomes to
// try.
PlayoffMarks playoffMarks(const StandingsTable& counted, const PlayoffShape& shape,
                          std::span<const GameToPlay> toPlay) {
    if (toPlay.size() > exactMarksUpTo) return byWins(counted, shape, toPlay);
    return enumerated(counted, shape, toPlay);
}

}  // namespace quillorn::season
