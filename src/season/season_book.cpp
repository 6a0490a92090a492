#include "season/season_book.h"

#include <algorithm>

namespace quillorn::season {
namespace {

bool placeholders(std::string_view team1, std::string_view team2) {
    return team1 == "AAA" && team2 == "BBB";
}

TeamSeason& teamNamed(Season& season, const std::string& name) {
    const auto [it, fresh] = season.teamIndex.try_emplace(name, season.teams.size());
    if (fresh) season.teams.push_back(TeamSeason{name});
    return season.teams[it->second];
}

// result: 0 won, 1 lost, 2 tied; sign: 1 to add, -1 to take back out.
void addStanding(TeamSeason& team, std::int64_t pointsFor, std::int64_t pointsAgainst, int result,
                 int sign) {
    team.games += sign;
    team.wins += sign * (result == 0);
    team.losses += sign * (result == 1);
    team.ties += sign * (result == 2);
    team.pointsFor += sign * pointsFor;
    team.pointsAgainst += sign * pointsAgainst;
}

int otherResult(int result) {
    return result == 2 ? 2 : 1 - result;
}

// The filled columns of each slot (columnBit).
constexpr auto filledColumns = [] {
    std::array<std::uint32_t, slotCount> masks{};
    for (int slot = 0; slot < slotCount; ++slot) {
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (isFilledColumn(slot, column))
                masks[static_cast<std::size_t>(slot)] |= columnBit(column);
        }
    }
    return masks;
}();

// A number in the journal: zigzag, seven bits a byte.
void putNumber(std::vector<std::uint8_t>& out, std::int64_t value) {
    auto v = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

std::int64_t takeNumber(const std::uint8_t*& in) {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *in++;
        v |= std::uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) break;
    }
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Adds a team's 25 rows and keeps in the journal what they added; the number
// of values left out as past the end.
int addSlots(TeamSeason& team, const PlayerRow* rows, std::vector<std::uint8_t>& journal) {
    int ended = 0;
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const PlayerRow& row = rows[slot];
        SlotTotals& totals = team.slots[slot];
        ++totals.games;
        totals.gamesInjured += row.injured;
        journal.push_back(row.injured);
        for (std::size_t i = 0; i < statCount; ++i) {
            const std::uint32_t bit = std::uint32_t{1} << i;
            if ((filledColumns[slot] & bit) == 0) continue;
            const bool past = (row.pastEnd & bit) != 0;
            ended += past;
            const std::int32_t value = past ? 0 : row.stats[i];
            totals.sums[i] += value;
            putNumber(journal, value);
        }
    }
    return ended;
}

// Takes a team's 25 rows back out, as the journal at in keeps them.
void subtractSlots(TeamSeason& team, const std::uint8_t*& in) {
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        SlotTotals& totals = team.slots[slot];
        --totals.games;
        totals.gamesInjured -= *in++;
        for (std::size_t i = 0; i < statCount; ++i) {
            if ((filledColumns[slot] & (std::uint32_t{1} << i)) != 0)
                totals.sums[i] -= takeNumber(in);
        }
    }
}

// A game met again with other rows: nothing of it counts from now on, and
// what was counted of it is taken back out.
AddResult refuse(Season& season, std::uint64_t key, GameRecord& record, std::uint32_t otherInput) {
    record.refused = true;
    const GameId id = gameIdOf(key);
    if (record.teamAdded) {
        addStanding(season.teams[season.teamIndex.at(id.team1)], record.score1, record.score2,
                    record.result1, -1);
        addStanding(season.teams[season.teamIndex.at(id.team2)], record.score2, record.score1,
                    otherResult(record.result1), -1);
        record.teamAdded = false;
    }
    if (record.playerAdded) {
        const std::uint8_t* in = season.journal.data() + record.journal;
        subtractSlots(season.teams[season.teamIndex.at(id.team1)], in);
        subtractSlots(season.teams[season.teamIndex.at(id.team2)], in);
        record.playerAdded = false;
    }
    return {Outcome::Disagrees, otherInput, 0};
}

}  // namespace

AddResult addTeamGame(Season& season, const TeamGame& game, std::uint32_t input) {
    const TeamRow& first = game.rows[0];
    if (placeholders(first.team, first.opponent)) return {Outcome::Placeholders, 0, 0};
    const std::uint64_t key = gameKey(first.game, first.team, first.opponent);
    GameRecord& record = season.games[key];
    if (record.refused) return {Outcome::Refused, 0, 0};
    if (record.hasTeam) {
        if (record.teamHash == game.hash) return {Outcome::Duplicate, record.teamInput, 0};
        return refuse(season, key, record, record.teamInput);
    }
    record.hasTeam = true;
    record.teamHash = game.hash;
    record.teamInput = input;
    if (first.pointsFor == missingScore || first.pointsAgainst == missingScore)
        return {Outcome::MissingScore, 0, 0};
    if (first.pointsFor == notBcdScore || first.pointsAgainst == notBcdScore)
        return {Outcome::NotBcd, 0, 0};
    record.score1 = static_cast<std::int16_t>(first.pointsFor);
    record.score2 = static_cast<std::int16_t>(first.pointsAgainst);
    record.result1 = first.win ? 0 : first.loss ? 1 : 2;
    record.teamAdded = true;
    teamNamed(season, first.team);
    teamNamed(season, first.opponent);
    addStanding(season.teams[season.teamIndex.at(first.team)], first.pointsFor, first.pointsAgainst,
                record.result1, 1);
    addStanding(season.teams[season.teamIndex.at(first.opponent)], first.pointsAgainst,
                first.pointsFor, otherResult(record.result1), 1);
    return {Outcome::Counted, 0, 0};
}

AddResult addPlayerGame(Season& season, const PlayerGame& game, std::uint32_t input) {
    const PlayerRow& first = game.rows[0];
    if (placeholders(first.own, first.opp)) return {Outcome::Placeholders, 0, 0};
    const std::uint64_t key = gameKey(first.game, first.own, first.opp);
    GameRecord& record = season.games[key];
    if (record.refused) return {Outcome::Refused, 0, 0};
    if (record.hasPlayer) {
        if (record.playerHash == game.hash) return {Outcome::Duplicate, record.playerInput, 0};
        return refuse(season, key, record, record.playerInput);
    }
    record.hasPlayer = true;
    record.playerHash = game.hash;
    record.playerInput = input;
    record.playerAdded = true;
    record.journal = season.journal.size();
    teamNamed(season, first.own);
    teamNamed(season, first.opp);
    AddResult result;
    result.endedValues =
        addSlots(season.teams[season.teamIndex.at(first.own)], &game.rows[0], season.journal);
    result.endedValues += addSlots(season.teams[season.teamIndex.at(first.opp)],
                                   &game.rows[slotCount], season.journal);
    return result;
}

std::vector<std::size_t> standingsOrder(const Season& season) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < season.teams.size(); ++i) {
        const TeamSeason& team = season.teams[i];
        if (team.games > 0 || team.slots[0].games > 0) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&season](std::size_t ia, std::size_t ib) {
        const TeamSeason& a = season.teams[ia];
        const TeamSeason& b = season.teams[ib];
        if ((a.games > 0) != (b.games > 0)) return a.games > 0;
        // Half a win for each tie, in whole numbers: (2w + t) / 2g.
        const std::int64_t pa = std::int64_t{2} * a.wins + a.ties;
        const std::int64_t pb = std::int64_t{2} * b.wins + b.ties;
        if (pa * b.games != pb * a.games) return pa * b.games > pb * a.games;
        const std::int64_t da = a.pointsFor - a.pointsAgainst;
        const std::int64_t db = b.pointsFor - b.pointsAgainst;
        if (da != db) return da > db;
        return a.name < b.name;
    });
    return order;
}

std::size_t countedGames(const Season& season) {
    return static_cast<std::size_t>(std::count_if(
        season.games.begin(), season.games.end(),
        [](const auto& entry) { return entry.second.teamAdded || entry.second.playerAdded; }));
}

std::vector<std::uint64_t> resultKeys(const Season& season) {
    std::vector<std::uint64_t> keys;
    for (const auto& [key, record] : season.games) {
        if (record.teamAdded) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());  // by game number, then the teams' names
    return keys;
}

std::vector<std::vector<ChartGame>> chartGames(const Season& season) {
    std::vector<std::vector<ChartGame>> charts(season.teams.size());
    for (const std::uint64_t key : resultKeys(season)) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        const std::size_t team1 = season.teamIndex.at(id.team1);
        const std::size_t team2 = season.teamIndex.at(id.team2);
        charts[team1].push_back({id.game, id.team2, record.score1, record.score2});
        charts[team2].push_back({id.game, id.team1, record.score2, record.score1});
    }
    return charts;
}

}  // namespace quillorn::season
