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

// A game met again with other rows: nothing of it counts from now on, and
// what was counted of it must be taken back.
AddResult refuse(Season& season, GameRecord& record, std::uint32_t otherInput) {
    record.refused = true;
    if (record.teamAdded || record.playerAdded) season.needsRecount = true;
    return {Outcome::Disagrees, otherInput, 0};
}

void addStanding(TeamSeason& team, const TeamRow& row) {
    ++team.games;
    team.wins += row.win;
    team.losses += row.loss;
    team.ties += row.tie;
    team.pointsFor += row.pointsFor;
    team.pointsAgainst += row.pointsAgainst;
}

// What each column of each slot shows for a record past the end of the file.
constexpr auto endedValues = [] {
    std::array<std::array<std::int32_t, statCount>, slotCount> values{};
    for (int slot = 0; slot < slotCount; ++slot) {
        for (int i = 0; i < statCount; ++i)
            values[static_cast<std::size_t>(slot)][static_cast<std::size_t>(i)] =
                endedValue(slot, firstStatColumn + i);
    }
    return values;
}();

int addSlots(TeamSeason& team, const PlayerRow* rows) {
    int ended = 0;
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const PlayerRow& row = rows[slot];
        SlotTotals& totals = team.slots[slot];
        ++totals.games;
        totals.gamesInjured += row.injured;
        for (std::size_t i = 0; i < statCount; ++i) {
            const std::int32_t value = row.stats[i];
            const bool past = value == endedValues[slot][i];
            ended += past;
            totals.sums[i] += past ? 0 : value;
        }
    }
    return ended;
}

}  // namespace

AddResult addTeamGame(Season& season, const TeamGame& game, std::uint32_t input) {
    const TeamRow& first = game.rows[0];
    if (placeholders(first.team, first.opponent)) return {Outcome::Placeholders, 0, 0};
    GameRecord& record = season.games[gameKey(first.game, first.team, first.opponent)];
    if (season.recounting) {
        if (record.refused || record.scoreMissing || record.teamAdded ||
            record.teamInput != input || record.teamHash != game.hash)
            return {Outcome::Skipped, 0, 0};
    } else if (record.refused) {
        return {Outcome::Refused, 0, 0};
    } else if (record.hasTeam) {
        if (record.teamHash == game.hash) return {Outcome::Duplicate, record.teamInput, 0};
        return refuse(season, record, record.teamInput);
    } else {
        record.hasTeam = true;
        record.teamHash = game.hash;
        record.teamInput = input;
        if (first.pointsFor == missingScore || first.pointsAgainst == missingScore) {
            record.scoreMissing = true;
            return {Outcome::MissingScore, 0, 0};
        }
    }
    record.score1 = static_cast<std::int16_t>(first.pointsFor);
    record.score2 = static_cast<std::int16_t>(first.pointsAgainst);
    record.teamAdded = true;
    addStanding(teamNamed(season, first.team), first);
    addStanding(teamNamed(season, game.rows[1].team), game.rows[1]);
    return {Outcome::Counted, 0, 0};
}

AddResult addPlayerGame(Season& season, const PlayerGame& game, std::uint32_t input) {
    const PlayerRow& first = game.rows[0];
    if (placeholders(first.own, first.opp)) return {Outcome::Placeholders, 0, 0};
    GameRecord& record = season.games[gameKey(first.game, first.own, first.opp)];
    if (season.recounting) {
        if (record.refused || record.playerAdded || record.playerInput != input ||
            record.playerHash != game.hash)
            return {Outcome::Skipped, 0, 0};
    } else if (record.refused) {
        return {Outcome::Refused, 0, 0};
    } else if (record.hasPlayer) {
        if (record.playerHash == game.hash) return {Outcome::Duplicate, record.playerInput, 0};
        return refuse(season, record, record.playerInput);
    } else {
        record.hasPlayer = true;
        record.playerHash = game.hash;
        record.playerInput = input;
    }
    record.playerAdded = true;
    AddResult result;
    result.endedValues = addSlots(teamNamed(season, first.own), &game.rows[0]);
    result.endedValues += addSlots(teamNamed(season, first.opp), &game.rows[slotCount]);
    return result;
}

void startRecount(Season& season) {
    for (TeamSeason& team : season.teams) team = TeamSeason{std::move(team.name)};
    for (auto& [key, record] : season.games) {
        record.teamAdded = false;
        record.playerAdded = false;
    }
    season.recounting = true;
    season.needsRecount = false;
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

std::vector<std::vector<ChartGame>> chartGames(const Season& season) {
    std::vector<std::uint64_t> keys;
    for (const auto& [key, record] : season.games) {
        if (record.teamAdded) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());  // by game number, then the teams' names
    std::vector<std::vector<ChartGame>> charts(season.teams.size());
    for (const std::uint64_t key : keys) {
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

namespace quillorn::season {

std::vector<std::uint32_t> countedInputs(const Season& season) {
    std::vector<std::uint32_t> inputs;
    for (const auto& [key, record] : season.games) {
        if (record.teamAdded) inputs.push_back(record.teamInput);
        if (record.playerAdded) inputs.push_back(record.playerInput);
    }
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    return inputs;
}

}  // namespace quillorn::season
