#include "season/season_book.h"

#include <algorithm>

#include <zlib.h>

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

// Adds a team's 25 rows and keeps in the journal what they added (the
// injured slots as one bitmask, then each filled column's value); the number
// of values left out as past the end.
int addSlots(TeamSeason& team, const PlayerRow* rows, std::vector<std::uint8_t>& journal) {
    int ended = 0;
    std::uint32_t injured = 0;
    for (std::size_t slot = 0; slot < slotCount; ++slot)
        injured |= std::uint32_t{rows[slot].injured} << slot;
    putNumber(journal, injured);
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const PlayerRow& row = rows[slot];
        SlotTotals& totals = team.slots[slot];
        ++totals.games;
        totals.gamesInjured += row.injured;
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
    const std::int64_t injured = takeNumber(in);
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        SlotTotals& totals = team.slots[slot];
        --totals.games;
        totals.gamesInjured -= static_cast<int>(injured >> slot & 1);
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
        const std::vector<std::uint8_t> kept = season.journal.gameAt(record.journal);
        const std::uint8_t* in = kept.data();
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
    record.journal = season.journal.place();
    teamNamed(season, first.own);
    teamNamed(season, first.opp);
    AddResult result;
    std::vector<std::uint8_t>& journal = season.journal.open();
    result.endedValues =
        addSlots(season.teams[season.teamIndex.at(first.own)], &game.rows[0], journal);
    result.endedValues +=
        addSlots(season.teams[season.teamIndex.at(first.opp)], &game.rows[slotCount], journal);
    season.journal.endGame();
    return result;
}

namespace {

// A block large enough to be a mapping of its own, given back to the system
// when the journal is cleared; a game (at most 50 rows of 28 numbers of up
// to 5 bytes) always fits in what is left of its room.
constexpr std::size_t journalBlock = std::size_t{1} << 20;
constexpr std::size_t largestGame = 16384;
constexpr unsigned offsetBits = 21;  // a block and a game's room fit, 2,047 blocks (2 GiB)
// The first blocks are kept as they are: a season of a few thousand games
// never deflates any.
constexpr std::size_t keptRaw = std::size_t{4} << 20;

}  // namespace

std::uint32_t Journal::place() const {
    return static_cast<std::uint32_t>(blocks_.size() << offsetBits | open_.size());
}

std::vector<std::uint8_t>& Journal::open() {
    if (open_.capacity() == 0) open_.reserve(journalBlock + largestGame);
    return open_;
}

void Journal::endGame() {
    if (open_.size() < journalBlock) return;
    Block block;
    block.size = open_.size();
    if (kept_ >= keptRaw) {
        uLongf size = compressBound(static_cast<uLong>(open_.size()));
        deflate_.resize(size);
        if (compress2(deflate_.data(), &size, open_.data(), static_cast<uLong>(open_.size()),
                      Z_BEST_COMPRESSION) == Z_OK) {
            // Made once at its size: nothing of it is freed until the end.
            block.bytes.assign(deflate_.begin(),
                               deflate_.begin() + static_cast<std::ptrdiff_t>(size));
            block.deflated = true;
        }
    }
    if (!block.deflated) block.bytes.assign(open_.begin(), open_.end());
    kept_ += block.bytes.size();
    blocks_.push_back(std::move(block));
    open_.clear();
}

std::vector<std::uint8_t> Journal::gameAt(std::uint32_t place) const {
    const std::size_t index = place >> offsetBits;
    const std::size_t offset = place & ((std::uint32_t{1} << offsetBits) - 1);
    if (index == blocks_.size())
        return {open_.begin() + static_cast<std::ptrdiff_t>(offset), open_.end()};
    const Block& block = blocks_[index];
    std::vector<std::uint8_t> bytes = block.bytes;
    if (block.deflated) {
        bytes.resize(block.size);
        uLongf size = static_cast<uLongf>(block.size);
        uncompress(bytes.data(), &size, block.bytes.data(), static_cast<uLong>(block.bytes.size()));
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

void Journal::clear() {
    std::vector<Block>().swap(blocks_);
    std::vector<std::uint8_t>().swap(open_);
    std::vector<std::uint8_t>().swap(deflate_);
    kept_ = 0;
}

bool enterResult(Season& season, int week, const std::string& team1, const std::string& team2,
                 int points1, int points2) {
    // The game met in the other order keeps its order: the entered points
    // are turned round.
    std::uint64_t key = gameKey(week, team1, team2);
    const std::uint64_t turned = gameKey(week, team2, team1);
    if (!season.games.count(key) && season.games.count(turned)) {
        key = turned;
        std::swap(points1, points2);
    }
    GameRecord& record = season.games[key];
    const GameId id = gameIdOf(key);
    const bool replaced = record.teamAdded;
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
    addStanding(teamNamed(season, id.team1), points1, points2, record.result1, 1);
    addStanding(teamNamed(season, id.team2), points2, points1, otherResult(record.result1), 1);
    return replaced;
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
        const auto number = static_cast<std::int16_t>(id.game);
        charts[team1].push_back(
            {number, record.score1, record.score2, static_cast<std::uint32_t>(team2)});
        charts[team2].push_back(
            {number, record.score2, record.score1, static_cast<std::uint32_t>(team1)});
    }
    return charts;
}

}  // namespace quillorn::season
