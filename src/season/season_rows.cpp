/*
 * Reads the text rows of players and teams strictly, and gathers them into games. A parser checks
 * a whole line and gives a row or nothing; the forms that take only a line first find the team
 * names in it and then run the same checks. Parsed rows go, with their lines and in the order of
 * the input, to feedPlayerRow or feedTeamRow, which keep their progress in the caller's game
 * object and report when it is complete or broken. A game's number and two names also pack into
 * one integer key, which can be unpacked again.
 */
#include "season/season_rows.h"

#include <climits>
#include <functional>

#include "extract/extraction.h"

namespace quillorn::season {
namespace {

// A decimal as "%d" writes it (no "+", no leading zeros, no "-0"), for
// the field that starts rest and ends at the next ",", which it
// steps past: the one pass over a row's many numbers.
[[gnu::always_inline]] inline bool nextDecimal(std::string_view& rest, std::int32_t& value) {
    // Works on a copy of the pointers and changes rest and value only on success. "0," takes the
    // short way out; "07,", "-0,", "+5," and a number with no "," after it all fail.
    const char* p = rest.data();
    const char* const end = p + rest.size();
    if (rest.size() >= 2 && p[0] == '0' && p[1] == ',') {  // most columns of most rows
        value = 0;
        rest.remove_prefix(2);
        return true;
    }
    if (p == end) return false;
    const bool negative = *p == '-';
    p += negative;
    if (p == end) return false;
    // The subtraction is unsigned, so a character below '0' wraps to a huge value and the one test
    // against 9 catches both sides.
    std::uint64_t v = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (v > 9) return false;
    const char* const first = p++;
    for (unsigned d;
         p < end && (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p) {
        // At most ten digits are taken, so v stays below 10,000,000,000 and cannot overflow before
        // the range test below.
        if (p - first >= 10) return false;
        v = v * 10 + d;
    }
    if (p == end || *p != ',' || (p - first > 1 && *first == '0') || (negative && v == 0))
        return false;
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not. The negation
    // below is done in 64 bits because that lowest value has no positive 32-bit twin.
    if (v > (negative ? std::uint64_t{1} << 31 : INT32_MAX)) return false;
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                     : static_cast<std::int32_t>(v);
    rest.remove_prefix(static_cast<std::size_t>(p + 1 - rest.data()));
    return true;
}

// The index of a slot's label, or -1.
int slotOf(std::string_view label) {
    if (label.size() == 1) return label[0] == 'K' ? 23 : label[0] == 'P' ? 24 : -1;
    if (label.size() != 3) return -1;
    const int d = label[2] - '1';
    struct Group {
        char a, b;
        int first, count;
    };
    // Each group gives its two letters, its first index and its size. "WR3" has d = 2 and becomes
    // 6 + 2 = 8, while "QB3" fails because its group holds only two.
    static constexpr Group groups[] = {{'Q', 'B', 0, 2},  {'R', 'B', 2, 4},  {'W', 'R', 6, 4},
                                       {'T', 'E', 10, 2}, {'D', 'L', 12, 3}, {'L', 'B', 15, 4},
                                       {'D', 'B', 19, 4}};
    for (const Group& g : groups) {
        if (label[0] == g.a && label[1] == g.b) return d >= 0 && d < g.count ? g.first + d : -1;
    }
    return -1;
}

// A score byte as "%X" writes it: 0 to FF, or FFFFFFFF (-1) for one past the end.
std::optional<int> scoreByte(std::string_view text) {
    if (text == "FFFFFFFF") return -1;
    // Only the form without padding and in capitals passes: "7F" gives 7 * 16 + 15 = 127, while
    // "07", "7f" and "100" fail.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'A' && c <= 'F')) return std::nullopt;
        value = value * 16 + (digit ? c - '0' : c - 'A' + 10);
    }
    return value;
}

// gameKey has three bytes for a name and fills short ones with zero bytes, so a longer name or one
// holding a zero byte would not come back from gameIdOf unchanged.
bool plainName(std::string_view name) {
    return name.size() <= 3 && name.find('\0') == std::string_view::npos;
}

// Whether text begins with name (of at most three bytes), followed by then
// unless then is 0.
bool startsWith(std::string_view text, std::string_view name, char then) {
    const std::size_t n = name.size();
    if (text.size() < n + (then != 0)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != name[i]) return false;
    }
    return then == 0 || text[n] == then;
}

// Splits off the text before the next ",", or fails.
bool nextField(std::string_view& rest, std::string_view& field) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return true;
}

// The last n fields of line (the names and the status or injury list), and
// what stands before them, when the names hold no ",".
bool lastFields(std::string_view line, std::string_view* fields, int n, std::string_view& head) {
    std::string_view rest = line;
    // Goes from the right, so fields[n - 1] is the last field of the line and fields[0] the
    // leftmost of the n.
    for (int i = n - 1; i >= 0; --i) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) return false;
        fields[i] = rest.substr(comma + 1);
        rest = rest.substr(0, comma);
    }
    head = rest;
    return true;
}

bool flag(std::string_view text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

}  // namespace

std::int64_t pointsOfScore(int byte) {
    if (byte < 0) return missingScore;
    const std::optional<int> points = bcdPoints(byte);
    return points ? *points : notBcdScore;
}

// Gives one bit per filled column that holds its marker value, -257 in a word column and -1 in the
// others. Word columns do not count by themselves: a row with -257 but no -1 gives 0, and one with
// both gives the bits of both.
std::uint32_t pastEndOf(const PlayerRow& row) {
    std::uint32_t bytes = 0, words = 0;
    for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
        const std::int32_t value = row.stats[static_cast<std::size_t>(column - firstStatColumn)];
        if (!isFilledColumn(row.slot, column)) continue;
        if (isWordColumn(row.slot, column)) {
            if (value == -257) words |= columnBit(column);
        } else if (value == -1) {
            bytes |= columnBit(column);
        }
    }
    return bytes != 0 ? bytes | words : 0;
}

// Looks at all of game.rows whatever game.count says, so the answer describes a game only once all
// its rows have been fed.
bool allPastTheEnd(const PlayerGame& game) {
    for (const PlayerRow& row : game.rows) {
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (isFilledColumn(row.slot, column) && (row.pastEnd & columnBit(column)) == 0)
                return false;
        }
    }
    return true;
}

// Accepts an empty text, "NONE", or labels of the first twelve slots joined by "/". "QB1/WR2"
// passes; "QB1/" fails, because the empty text after the slash is no label, and so does
// "NONE/QB1".
bool isInjuryList(std::string_view text) {
    if (text.empty() || text == "NONE") return true;
    for (;;) {
        const std::size_t slash = text.find('/');
        const std::string_view label = text.substr(0, slash);
        bool offensive = false;
        for (int slot = 0; slot < 12; ++slot)
            offensive = offensive || label == slotLabels[static_cast<std::size_t>(slot)];
        if (!offensive) return false;
        if (slash == std::string_view::npos) return true;
        text.remove_prefix(slash + 1);
    }
}

// Fills row as it goes, so after a false its slot, game and stats may be half changed and must not
// be used. On success each field has been set, which lets a caller reuse one row for many lines.
bool readPlayerRow(std::string_view line, std::string_view own, std::string_view opp,
                   PlayerRow& row) {
    if (!plainName(own) || !plainName(opp) || !startsWith(line, own, 0)) return false;
    // The label: one or three characters before the ",".
    const std::size_t labelSize = line.size() > own.size() + 1 && line[own.size() + 1] == ','   ? 1
                                  : line.size() > own.size() + 3 && line[own.size() + 3] == ',' ? 3
                                                                                                : 0;
    row.slot = slotOf(line.substr(own.size(), labelSize));
    if (row.slot < 0) return false;
    std::string_view rest = line.substr(own.size() + labelSize + 1);
    std::int32_t game = 0;
    if (!nextDecimal(rest, game) || game < 0 || game > 99) return false;
    row.game = game;
    for (std::int32_t& value : row.stats) {
        if (!nextDecimal(rest, value)) return false;
    }
    // What is left: own, opp and the status.
    if (!startsWith(rest, own, ',')) return false;
    rest.remove_prefix(own.size() + 1);
    if (!startsWith(rest, opp, ',')) return false;
    rest.remove_prefix(opp.size() + 1);
    const bool ok = rest.size() == 2 && rest[0] == 'O' && rest[1] == 'K';
    // Only the first twelve slots may be "INJURED"; for the others anything but "OK" rejects the
    // row.
    row.injured = !ok && row.slot < 12 && rest == "INJURED";
    if (!ok && !row.injured) return false;
    if (row.own != own) row.own = own;
    if (row.opp != opp) row.opp = opp;
    row.pastEnd = pastEndOf(row);
    return true;
}

std::optional<PlayerRow> parsePlayerRow(std::string_view line, std::string_view own,
                                        std::string_view opp) {
    PlayerRow row;
    if (!readPlayerRow(line, own, opp, row)) return std::nullopt;
    return row;
}

std::optional<PlayerRow> parsePlayerRow(std::string_view line) {
    std::string_view fields[3];
    std::string_view head;
    if (!lastFields(line, fields, 3, head)) return std::nullopt;
    return parsePlayerRow(line, fields[0], fields[1]);
}

std::optional<TeamRow> parseTeamRow(std::string_view line, std::string_view team,
                                    std::string_view opp) {
    if (!plainName(team) || !plainName(opp) || !line.starts_with(team) ||
        line.size() <= team.size() || line[team.size()] != ',')
        return std::nullopt;
    TeamRow row;
    std::string_view rest = line.substr(team.size() + 1);
    std::string_view field;
    std::int32_t number = 0;
    if (!nextDecimal(rest, number) || number < 0 || number > 99) return std::nullopt;
    row.game = number;
    // These six columns must be proper decimals, but their values are not kept.
    for (int column = 3; column <= 8; ++column) {
        if (!nextDecimal(rest, number)) return std::nullopt;
    }
    for (int column = 9; column <= 18; ++column) {
        if (!nextField(rest, field)) return std::nullopt;
        const std::optional<int> score = scoreByte(field);
        if (!score) return std::nullopt;
        if (column >= 17)
            row.scoreBytes[static_cast<std::size_t>(column - 17)] = *score;
        else
            row.periodBytes[static_cast<std::size_t>(column - 9)] = *score;
    }
    row.pointsFor = pointsOfScore(row.scoreBytes[0]);
    row.pointsAgainst = pointsOfScore(row.scoreBytes[1]);
    std::string_view w, l, t;
    // Exactly one of the three flags must be 1. The outcome is taken from them and not worked out
    // from the points.
    if (!nextField(rest, w) || !nextField(rest, l) || !nextField(rest, t) || !flag(w, row.win) ||
        !flag(l, row.loss) || !flag(t, row.tie) || row.win + row.loss + row.tie != 1)
        return std::nullopt;
    // What is left: opp and the injury list.
    if (!rest.starts_with(opp) || rest.size() < opp.size() + 1 || rest[opp.size()] != ',' ||
        !isInjuryList(rest.substr(opp.size() + 1)))
        return std::nullopt;
    row.team = team;
    row.opponent = opp;
    return row;
}

std::optional<TeamRow> parseTeamRow(std::string_view line) {
    std::string_view fields[2];
    std::string_view head;
    if (!lastFields(line, fields, 2, head)) return std::nullopt;
    const std::size_t comma = line.find(',');
    return parseTeamRow(line, line.substr(0, comma), fields[0]);
}

RowKind rowKind(std::string_view line) {
    if (parsePlayerRow(line)) return RowKind::Player;
    if (parseTeamRow(line)) return RowKind::Team;
    return RowKind::None;
}

// The game takes the bits from 48 up and each name 24 bits, so keys sort by game, then by the
// names' bytes. Game 5 of "AB" and "CD" gives 0x0005414200434400. The game must not be negative,
// and a name's bytes after the third are left out.
std::uint64_t gameKey(int game, std::string_view team1, std::string_view team2) {
    auto packed = [](std::string_view name) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 3; ++i)
            v = v << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
        return v;
    };
    return static_cast<std::uint64_t>(game) << 48 | packed(team1) << 24 | packed(team2);
}

GameId gameIdOf(std::uint64_t key) {
    auto unpacked = [](std::uint64_t v) {
        std::string name;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const char c = static_cast<char>(v >> shift & 0xFF);
            if (c != '\0') name += c;
        }
        return name;
    };
    return {static_cast<int>(key >> 48), unpacked(key >> 24 & 0xFFFFFF), unpacked(key & 0xFFFFFF)};
}

std::string describeGame(const GameId& id) {
    return "game " + std::to_string(id.game) + " " + escapedText(id.team1) + "-" +
           escapedText(id.team2);
}

namespace {

constexpr std::uint64_t gameHashSeed = 14695981039346656037ull;

// Each line's own hash, folded into the game's in line order.
std::uint64_t hashLine(std::uint64_t hash, std::string_view line) {
    return (hash ^ std::hash<std::string_view>{}(line)) * 1099511628211ull + 1;
}

}  // namespace

// Folds lines as the feed functions do, so the lines of a game joined by CR LF give that game's
// hash. A CR LF at the very end adds one more, empty line and changes the result.
std::uint64_t hashOfLines(std::string_view bytes) {
    std::uint64_t hash = gameHashSeed;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find("\r\n", start);
        hash = hashLine(hash, bytes.substr(start, end - start));
        if (end == std::string_view::npos) return hash;
        start = end + 2;
    }
}

// A row continues the game only if it has the next slot, the same game number and the right names,
// which swap sides after slotCount rows. A row that doesn't fit ends the unfinished game, and if
// it has slot 0 it begins the next one at once, so after Broken it must not be fed again.
FeedResult feedPlayerRow(PlayerGame& game, PlayerRow row, std::string_view line) {
    FeedResult result;
    if (game.count > 0) {
        const PlayerRow& first = game.rows[0];
        const bool secondTeam = game.count >= slotCount;
        const bool follows = row.slot == game.count % slotCount && row.game == first.game &&
                             row.own == (secondTeam ? first.opp : first.own) &&
                             row.opp == (secondTeam ? first.own : first.opp);
        if (!follows) {
            result = {Fed::Broken,
                      Break::BeforeOtherGame,
                      game.count,
                      0,
                      {first.game, first.own, first.opp}};
            game.count = 0;
        }
    }
    if (game.count == 0) {
        if (row.slot != 0) {
            // A report about the unfinished game is kept in preference to one about this row,
            // which is dropped in either case.
            if (result.fed != Fed::Broken)
                result = {Fed::Broken, Break::NotFirstRow, 0, row.slot, {}};
            return result;
        }
        game.hash = gameHashSeed;
    }
    game.hash = hashLine(game.hash, line);
    game.rows[static_cast<std::size_t>(game.count++)] = std::move(row);
    if (game.count == playerRowsPerGame) {
        // Only the count is reset; the rows and the hash stay readable until the next row is fed.
        game.count = 0;
        if (result.fed != Fed::Broken) result.fed = Fed::Complete;
    }
    return result;
}

// Two rows make a game when the second mirrors the first: names and points swapped, win matching
// loss, and the same tie flag. For example, 21 to 14 with a win needs 14 to 21 with a loss.
FeedResult feedTeamRow(TeamGame& game, TeamRow row, std::string_view line) {
    FeedResult result;
    if (game.count == 1) {
        const TeamRow& first = game.rows[0];
        const bool follows = row.game == first.game && row.team == first.opponent &&
                             row.opponent == first.team && row.pointsFor == first.pointsAgainst &&
                             row.pointsAgainst == first.pointsFor && row.win == first.loss &&
                             row.loss == first.win && row.tie == first.tie;
        if (follows) {
            game.hash = hashLine(game.hash, line);
            game.rows[1] = std::move(row);
            game.count = 0;
            result.fed = Fed::Complete;
            return result;
        }
        result = {Fed::Broken, Break::UnpairedTeam, 1, 0, {first.game, first.team, first.opponent}};
    }
    // Reached for a first row and also for one that failed to pair, which then waits for a partner
    // of its own even though the result says Broken.
    game.hash = hashLine(gameHashSeed, line);
    game.rows[0] = std::move(row);
    game.count = 1;
    return result;
}

}  // namespace quillorn::season
