/*
 * Keeps a season's running totals from team rows (scores) and player rows (statistics), and can
 * take either back out. Both kinds of one game meet in one GameRecord, found by the game's key,
 * which remembers the hash and input of each copy and whether it is in the totals. An equal copy
 * is a duplicate; a differing one refuses the whole game. A refused game's player rows can't be
 * subtracted from the record, so the caller asks inputsToTakeBack, reads those inputs again and
 * passes their games to takeBackPlayerGame. The functions at the end only read the totals and
 * records.
 */
#include "season/season_book.h"

#include <algorithm>

namespace quillorn::season {
namespace {

// Callers test this before they touch season.games, so such rows leave no record behind.
bool placeholders(std::string_view team1, std::string_view team2) {
    return team1 == "AAA" && team2 == "BBB";
}

// A new team's index is the size of the list before it is added. Adding a team may move the
// others, so use the returned reference before the next call.
TeamSeason& teamNamed(Season& season, const std::string& name) {
    const auto [it, fresh] = season.teamIndex.try_emplace(name, season.teams.size());
    if (fresh) season.teams.push_back(TeamSeason{name});
    return season.teams[it->second];
}

// result: 0 won, 1 lost, 2 tied; sign: 1 to add, -1 to take back out.
void addStanding(TeamSeason& team, std::int64_t pointsFor, std::int64_t pointsAgainst, int result,
                 int sign) {
    // Every count moves by sign or by 0: result 1 with sign -1 takes one game and one loss off and
    // leaves wins and ties alone.
    team.games += sign;
    team.wins += sign * (result == 0);
    team.losses += sign * (result == 1);
    team.ties += sign * (result == 2);
    team.pointsFor += sign * pointsFor;
    team.pointsAgainst += sign * pointsAgainst;
}

// Turns the result to the other team's side: 0 and 1 change places, a tie stays 2.
int otherResult(int result) {
    return result == 2 ? 2 : 1 - result;
}

// The filled columns of each slot (columnBit).
constexpr auto filledColumns = [] {
    // addSlots tests bit i of these masks for stats[i], so columnBit has to number the columns in
    // that same order.
    std::array<std::uint32_t, slotCount> masks{};
    for (int slot = 0; slot < slotCount; ++slot) {
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (isFilledColumn(slot, column))
                masks[static_cast<std::size_t>(slot)] |= columnBit(column);
        }
    }
    return masks;
}();

// Adds a team's 25 rows to its totals (sign 1), or takes them back out
// (sign -1); the number of values left out as past the end.
int addSlots(TeamSeason& team, const PlayerRow* rows, int sign) {
    // Adding and taking back follow the same path, so the same rows with the opposite sign restore
    // the totals exactly.
    int ended = 0;
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const PlayerRow& row = rows[slot];
        SlotTotals& totals = team.slots[slot];
        totals.games += sign;
        totals.gamesInjured += sign * row.injured;
        for (std::size_t i = 0; i < statCount; ++i) {
            const std::uint32_t bit = std::uint32_t{1} << i;
            // A column the slot doesn't fill is skipped before the past-end test, so it is neither
            // summed nor counted as left out.
            if ((filledColumns[slot] & bit) == 0) continue;
            const bool past = (row.pastEnd & bit) != 0;
            ended += past;
            // Widened before the sign is applied, so the product is formed in 64 bits.
            totals.sums[i] += past ? 0 : sign * std::int64_t{row.stats[i]};
        }
    }
    return ended;
}

void takeBackStanding(Season& season, std::uint64_t key, GameRecord& record) {
    // The flag makes a second call harmless, and covers a game that has only player rows.
    if (!record.teamAdded) return;
    const GameId id = gameIdOf(key);
    addStanding(season.teams[season.teamIndex.at(id.team1)], record.score1, record.score2,
                record.result1, -1);
    addStanding(season.teams[season.teamIndex.at(id.team2)], record.score2, record.score1,
                otherResult(record.result1), -1);
    record.teamAdded = false;
}

// A game refused (why: Disagrees, MissingScore or NotBcd): nothing of it
// counts from now on. Its standing is taken back out at once; its player
// rows, if counted, once their input is read again.
void refuse(Season& season, std::uint64_t key, GameRecord& record, Outcome why) {
    // One flag serves both kinds of rows: a conflict between two team copies also shuts out the
    // game's player rows, and the other way round. playerAdded is left set on purpose, as
    // inputsToTakeBack finds the waiting games by it.
    record.refused = true;
    record.refusedFor = static_cast<std::uint8_t>(why);
    takeBackStanding(season, key, record);
}

// What a later copy of a refused game is told.
AddResult refusedBefore(const GameRecord& record) {
    // For a score that couldn't be read, addTeamGame put the raw bytes in score1 and score2 in
    // place of points, and these are reported again here.
    AddResult result{Outcome::Refused, 0, 0, static_cast<Outcome>(record.refusedFor), {}};
    if (result.refusedFor != Outcome::Disagrees) result.scoreBytes = {record.score1, record.score2};
    return result;
}

}  // namespace

AddResult addTeamGame(Season& season, const TeamGame& game, std::uint32_t input) {
    const TeamRow& first = game.rows[0];
    if (placeholders(first.team, first.opponent)) return {Outcome::Placeholders, 0, 0};
    const std::uint64_t key = gameKey(first.game, first.team, first.opponent);
    // Makes an empty record the first time a game is met, whichever kind of rows comes first.
    GameRecord& record = season.games[key];
    if (record.refused) return refusedBefore(record);
    if (record.hasTeam) {
        // Reports the input that gave the first copy, so the caller can name where the game was
        // already met.
        if (record.teamHash == game.hash) return {Outcome::Duplicate, record.teamInput, 0};
        refuse(season, key, record, Outcome::Disagrees);
        return {Outcome::Disagrees, record.teamInput, 0};
    }
    record.hasTeam = true;
    record.teamHash = game.hash;
    record.teamInput = input;
    // A missing score outranks an unreadable one: if one side is missing and the other not BCD,
    // the game is refused as MissingScore.
    const bool missing = first.pointsFor == missingScore || first.pointsAgainst == missingScore;
    if (missing || first.pointsFor == notBcdScore || first.pointsAgainst == notBcdScore) {
        const Outcome why = missing ? Outcome::MissingScore : Outcome::NotBcd;
        record.score1 = static_cast<std::int16_t>(first.scoreBytes[0]);
        record.score2 = static_cast<std::int16_t>(first.scoreBytes[1]);
        refuse(season, key, record, why);
        return {why, 0, 0, why, first.scoreBytes};
    }
    record.score1 = static_cast<std::int16_t>(first.pointsFor);
    record.score2 = static_cast<std::int16_t>(first.pointsAgainst);
    // A row with neither flag set counts as a tie.
    record.result1 = first.win ? 0 : first.loss ? 1 : 2;
    record.teamAdded = true;
    // Both teams are entered before either is looked up, because adding the second could move the
    // first and leave a reference to it dangling.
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
    if (record.refused) return refusedBefore(record);
    if (record.hasPlayer) {
        if (record.playerHash == game.hash) return {Outcome::Duplicate, record.playerInput, 0};
        // Only the standing goes at once. The first copy's player rows stay in the totals until
        // takeBackPlayerGame is given that copy again.
        refuse(season, key, record, Outcome::Disagrees);
        return {Outcome::Disagrees, record.playerInput, 0};
    }
    record.hasPlayer = true;
    record.playerHash = game.hash;
    record.playerInput = input;
    record.playerAdded = true;
    teamNamed(season, first.own);
    teamNamed(season, first.opp);
    AddResult result;
    // The first slotCount rows are the own team's and the next slotCount the opponent's. The
    // values left out are summed over both.
    result.endedValues = addSlots(season.teams[season.teamIndex.at(first.own)], &game.rows[0], 1);
    result.endedValues +=
        addSlots(season.teams[season.teamIndex.at(first.opp)], &game.rows[slotCount], 1);
    return result;
}

std::vector<std::uint32_t> inputsToTakeBack(const Season& season) {
    std::vector<std::uint32_t> inputs;
    for (const auto& [key, record] : season.games) {
        if (record.refused && record.playerAdded) inputs.push_back(record.playerInput);
    }
    // One input may hold several refused games; sorted and made unique, it is listed, and read,
    // once.
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    return inputs;
}

bool takeBackPlayerGame(Season& season, const PlayerGame& game, std::uint32_t input) {
    const PlayerRow& first = game.rows[0];
    // find, not [], so that asking about an unknown game doesn't create a record for it.
    const auto found = season.games.find(gameKey(first.game, first.own, first.opp));
    if (found == season.games.end()) return false;
    GameRecord& record = found->second;
    // Only the very copy that was counted may be subtracted. The copy that caused the disagreement
    // has another hash and is turned away here, and clearing playerAdded below turns away a second
    // go with the right one.
    if (!record.refused || !record.playerAdded || record.playerInput != input ||
        record.playerHash != game.hash)
        return false;
    addSlots(season.teams[season.teamIndex.at(first.own)], &game.rows[0], -1);
    addSlots(season.teams[season.teamIndex.at(first.opp)], &game.rows[slotCount], -1);
    record.playerAdded = false;
    return true;
}

// While this is true, the slot totals still contain rows of refused games.
bool awaitsTakingBack(const Season& season) {
    return std::any_of(season.games.begin(), season.games.end(), [](const auto& entry) {
        return entry.second.refused && entry.second.playerAdded;
    });
}

bool enterResult(Season& season, int week, const std::string& team1, const std::string& team2,
                 int points1, int points2) {
    // The game met in the other order keeps its order: the entered points
    // are turned round.
    std::uint64_t key = gameKey(week, team1, team2);
    const std::uint64_t turned = gameKey(week, team2, team1);
    // If week 3 is held as A against B and is entered as B 20, A 17, the points become 17 and 20
    // under the existing key. Without this the game would stand twice, once under each key.
    if (!season.games.count(key) && season.games.count(turned)) {
        key = turned;
        std::swap(points1, points2);
    }
    GameRecord& record = season.games[key];
    const GameId id = gameIdOf(key);
    const bool replaced = record.teamAdded;
    // The old result comes out by its stored scores, so this has to run before they are
    // overwritten below.
    if (record.teamAdded) {
        addStanding(season.teams[season.teamIndex.at(id.team1)], record.score1, record.score2,
                    record.result1, -1);
        addStanding(season.teams[season.teamIndex.at(id.team2)], record.score2, record.score1,
                    otherResult(record.result1), -1);
    }
    record.score1 = static_cast<std::int16_t>(points1);
    record.score2 = static_cast<std::int16_t>(points2);
    record.result1 = points1 > points2 ? 0 : points1 < points2 ? 1 : 2;
    record.teamAdded = true;
    record.entered = true;
    // Each reference is used up within its own statement, so the second team may be added without
    // harm to the first.
    addStanding(teamNamed(season, id.team1), points1, points2, record.result1, 1);
    addStanding(teamNamed(season, id.team2), points2, points1, otherResult(record.result1), 1);
    return replaced;
}

std::vector<std::size_t> standingsOrder(const Season& season) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < season.teams.size(); ++i) {
        const TeamSeason& team = season.teams[i];
        // Teams whose games were all taken back, and that have no player rows, are left out.
        if (team.games > 0 || hasPlayerRows(team)) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&season](std::size_t ia, std::size_t ib) {
        const TeamSeason& a = season.teams[ia];
        const TeamSeason& b = season.teams[ib];
        // Also needed for the comparison below: with 0 games both cross products are 0, so such a
        // team would seem level with every other and the sort would lose its consistent order.
        if ((a.games > 0) != (b.games > 0)) return a.games > 0;
        // Half a win for each tie, in whole numbers: (2w + t) / 2g.
        const std::int64_t pa = std::int64_t{2} * a.wins + a.ties;
        const std::int64_t pb = std::int64_t{2} * b.wins + b.ties;
        // Cross-multiplied to avoid division: 9-4 against 8-3-1 compares 18 * 12 = 216 with 17 *
        // 13 = 221, so the second team ranks higher.
        if (pa * b.games != pb * a.games) return pa * b.games > pb * a.games;
        const std::int64_t da = a.pointsFor - a.pointsAgainst;
        const std::int64_t db = b.pointsFor - b.pointsAgainst;
        if (da != db) return da > db;
        // Names are unique through teamIndex, so no two teams compare equal and the order is the
        // same each time.
        return a.name < b.name;
    });
    return order;
}

bool hasPlayerRows(const TeamSeason& team) {
    // addSlots moves the games of all slots together, so the first slot speaks for the rest.
    return team.slots[0].games > 0;
}

std::size_t countedGames(const Season& season) {
    return static_cast<std::size_t>(
        std::count_if(season.games.begin(), season.games.end(), [](const auto& entry) {
            const GameRecord& record = entry.second;
            // A game with both kinds of rows counts once, and a refused one not at all, even while
            // its player rows wait to be taken back.
            return !record.refused && (record.teamAdded || record.playerAdded);
        }));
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
    return chartGames(season, resultKeys(season));
}

std::vector<std::vector<ChartGame>> chartGames(const Season& season,
                                               std::span<const std::uint64_t> keys) {
    // One list for each team by its index in season.teams, empty for a team without results.
    std::vector<std::vector<ChartGame>> charts(season.teams.size());
    for (std::size_t i = 0; i < charts.size(); ++i)
        charts[i].reserve(static_cast<std::size_t>(season.teams[i].games));
    for (const std::uint64_t key : keys) {
        // Every key has to be that of a game in the season, with both its teams entered. The games
        // appear in the order of keys, so the caller decides the order of the chart.
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        const std::size_t team1 = season.teamIndex.at(id.team1);
        const std::size_t team2 = season.teamIndex.at(id.team2);
        const auto number = static_cast<std::int16_t>(id.game);
        // Each game is stored twice, seen from either side: 24 to 17 for team1 is 17 to 24 in
        // team2's list, each with the other's index.
        charts[team1].push_back(
            {number, record.score1, record.score2, static_cast<std::uint32_t>(team2)});
        charts[team2].push_back(
            {number, record.score2, record.score1, static_cast<std::uint32_t>(team1)});
    }
    return charts;
}

}  // namespace quillorn::season
