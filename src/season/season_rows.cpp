#include "season/season_rows.h"

#include <charconv>

namespace quillorn::season {
namespace {

// A decimal as "%d" writes it: no "+", no leading zeros, no "-0".
std::optional<std::int32_t> decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (negative && digits == "0"))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A score byte as "%X" writes it: 0 to FF, or FFFFFFFF for one past the end.
std::optional<std::int64_t> scoreByte(std::string_view text) {
    if (text == "FFFFFFFF") return missingScore;
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'A' && c <= 'F')) return std::nullopt;
        value = value * 16 + (digit ? c - '0' : c - 'A' + 10);
    }
    return value;
}

bool plainName(std::string_view name) {
    return name.size() <= 3 && name.find('\0') == std::string_view::npos;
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

bool isWordColumn(int slot, int column) {
    if (slot < 2) return column == 7 || column == 18;                                   // QB
    if (slot < 12) return column == 9 || column == 12 || column == 15 || column == 18;  // skill
    if (slot < 23) return column == 23;                                                 // defender
    return slot == 24 && column == 30;                                                  // punter
}

bool isFilledColumn(int slot, int column) {
    if (slot < 2) return (column >= 3 && column <= 7) || (column >= 17 && column <= 19);
    if (slot < 12) return column >= 8 && column <= 19;
    if (slot < 23) return column >= 20 && column <= 24;
    if (slot == 23) return column >= 25 && column <= 28;
    return column == 29 || column == 30;
}

bool allPastTheEnd(const PlayerGame& game) {
    for (const PlayerRow& row : game.rows) {
        for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
            if (isFilledColumn(row.slot, column) &&
                row.stats[static_cast<std::size_t>(column - firstStatColumn)] !=
                    endedValue(row.slot, column))
                return false;
        }
    }
    return true;
}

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

std::int32_t endedValue(int slot, int column) {
    return isWordColumn(slot, column) ? -257 : -1;
}

std::optional<PlayerRow> parsePlayerRow(std::string_view line, std::string_view own,
                                        std::string_view opp) {
    if (!plainName(own) || !plainName(opp) || !line.starts_with(own)) return std::nullopt;
    PlayerRow row;
    std::string_view rest = line.substr(own.size());
    std::string_view field;
    if (!nextField(rest, field)) return std::nullopt;
    bool known = false;
    for (int slot = 0; slot < slotCount && !known; ++slot) {
        if (field == slotLabels[static_cast<std::size_t>(slot)]) {
            row.slot = slot;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    if (!nextField(rest, field)) return std::nullopt;
    const std::optional<std::int32_t> game = decimal(field);
    if (!game || *game < 0 || *game > 99) return std::nullopt;
    row.game = *game;
    for (std::int32_t& value : row.stats) {
        if (!nextField(rest, field)) return std::nullopt;
        const std::optional<std::int32_t> v = decimal(field);
        if (!v) return std::nullopt;
        value = *v;
    }
    // What is left: own, opp and the status.
    if (!rest.starts_with(own) || rest.size() <= own.size() || rest[own.size()] != ',')
        return std::nullopt;
    rest.remove_prefix(own.size() + 1);
    if (!rest.starts_with(opp) || rest.size() <= opp.size() || rest[opp.size()] != ',')
        return std::nullopt;
    rest.remove_prefix(opp.size() + 1);
    if (rest == "INJURED" && row.slot < 12) {
        row.injured = true;
    } else if (rest != "OK") {
        return std::nullopt;
    }
    row.own = own;
    row.opp = opp;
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
    if (!nextField(rest, field)) return std::nullopt;
    const std::optional<std::int32_t> game = decimal(field);
    if (!game || *game < 0 || *game > 99) return std::nullopt;
    row.game = *game;
    for (int column = 3; column <= 8; ++column) {
        if (!nextField(rest, field) || !decimal(field)) return std::nullopt;
    }
    for (int column = 9; column <= 18; ++column) {
        if (!nextField(rest, field)) return std::nullopt;
        const std::optional<std::int64_t> score = scoreByte(field);
        if (!score) return std::nullopt;
        if (column == 17) row.pointsFor = *score;
        if (column == 18) row.pointsAgainst = *score;
    }
    std::string_view w, l, t;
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
    return "game " + std::to_string(id.game) + " " + id.team1 + "-" + id.team2;
}

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

std::uint64_t hashLine(std::uint64_t hash, std::string_view line) {
    return hashBytes("\n", hashBytes(line, hash));
}

std::string rowsSoFar(int count, int of, int game, std::string_view team1, std::string_view team2) {
    return std::to_string(count) + " of the " + std::to_string(of) + " rows of " +
           describeGame({game, std::string(team1), std::string(team2)});
}

}  // namespace

FeedResult feedPlayerRow(PlayerGame& game, PlayerRow row, std::string_view line) {
    FeedResult result;
    if (game.count > 0) {
        const PlayerRow& first = game.rows[0];
        const bool secondTeam = game.count >= slotCount;
        const bool follows = row.slot == game.count % slotCount && row.game == first.game &&
                             row.own == (secondTeam ? first.opp : first.own) &&
                             row.opp == (secondTeam ? first.own : first.opp);
        if (!follows) {
            result = {Fed::Broken, "only " +
                                       rowsSoFar(game.count, playerRowsPerGame, first.game,
                                                 first.own, first.opp) +
                                       " come before a row of another game"};
            game.count = 0;
        }
    }
    if (game.count == 0) {
        if (row.slot != 0) {
            if (result.fed != Fed::Broken)
                result = {Fed::Broken,
                          "a " + std::string(slotLabels[static_cast<std::size_t>(row.slot)]) +
                              " row where a game's first row (QB1) belongs"};
            return result;
        }
        game.hash = hashBytes("");
    }
    game.hash = hashLine(game.hash, line);
    game.rows[static_cast<std::size_t>(game.count++)] = std::move(row);
    if (game.count == playerRowsPerGame) {
        game.count = 0;
        if (result.fed != Fed::Broken) result.fed = Fed::Complete;
    }
    return result;
}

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
        result = {Fed::Broken, "only team 1's row of " +
                                   describeGame({first.game, first.team, first.opponent}) +
                                   ", not followed by team 2's"};
    }
    game.hash = hashLine(hashBytes(""), line);
    game.rows[0] = std::move(row);
    game.count = 1;
    return result;
}

}  // namespace quillorn::season
