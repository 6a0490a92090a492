#include "season/site_model.h"

#include <algorithm>
#include <cstdio>

#include "extract/game_number.h"
#include "input/game_sense.h"
#include "season/league_book.h"

namespace quillorn::season {
namespace {

// A file name of the site as an href: unreserved bytes and "/" as they are,
// every other byte percent-encoded (a "#", "%" or space in an abbreviation).
std::string hrefOf(std::string_view file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string href;
    for (const char c : file) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            href += c;
        } else {
            href += '%';
            href += hex[u >> 4];
            href += hex[u & 0xF];
        }
    }
    return href;
}

SiteLink linkTo(std::string file) {
    std::string href = hrefOf(file);
    return {std::move(file), std::move(href)};
}

std::string columnNameOf(std::span<const ColumnLabel> labels, int column) {
    for (const ColumnLabel& label : labels) {
        if (label.column == column) return label.label;
    }
    return std::string(columnName(column));
}

std::string recordText(int wins, int losses, int ties) {
    std::string text = std::to_string(wins) + "-" + std::to_string(losses);
    if (ties > 0) text += "-" + std::to_string(ties);
    return text;
}

// A win percentage as leagues print it: ".750", "1.000".
std::string percentageText(const TeamSeason& team) {
    if (team.games == 0) return "";
    const long long milli =
        (2000LL * team.wins + 1000LL * team.ties + team.games) / (2LL * team.games);
    char text[16];
    if (milli >= 1000) return "1.000";
    std::snprintf(text, sizeof text, ".%03lld", milli);
    return text;
}

// A score byte as the team file prints it; nothing for one past the end.
std::string periodText(int byte) {
    return byte < 0 ? std::string() : scoreByteText(byte);
}

// The statistics columns a kind fills, named.
// The statistics columns a kind fills, named as named (every column, 3 first).
std::vector<SiteColumn> kindColumns(const KindInfo& kind, const std::vector<SiteColumn>& named) {
    std::vector<SiteColumn> columns;
    for (const SiteColumn& column : named) {
        if (kind.layout.filled() & columnBit(column.column)) columns.push_back(column);
    }
    return columns;
}

std::string playerOf(std::string_view team, std::string_view slot) {
    return std::string(team) + " " + std::string(slot);
}

// The file of a team's page, made unique among the teams (two abbreviations
// that the safe-name rule makes alike get "~2", "~3"...).
std::vector<SiteLink> teamPages(const Season& season) {
    std::vector<SiteLink> pages;
    std::vector<std::string> taken;
    for (const TeamSeason& team : season.teams) {
        std::string stem = safeFileName(team.name);
        std::string file = "teams/" + stem + ".html";
        for (int n = 2; std::find(taken.begin(), taken.end(), file) != taken.end(); ++n)
            file = "teams/" + stem + "~" + std::to_string(n) + ".html";
        taken.push_back(file);
        pages.push_back(linkTo(file));
    }
    return pages;
}

std::string gameFile(int number, std::string_view team1, std::string_view team2) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return "games/" +
           safeFileName(std::string(digits) + "_" + std::string(team1) + "-" + std::string(team2)) +
           ".html";
}

}  // namespace

SiteModel makeSiteModel(const Season& season, const GameSheets& sheets,
                        const SiteOptions& options) {
    SiteModel model;
    const League* league = options.league;
    model.title = options.title;
    if (league && !league->name.empty() && options.title == SiteOptions{}.title)
        model.title = league->name;
    if (league) model.season = league->season;
    model.league = league;
    const std::vector<ColumnLabel> labels =
        shownLabels(options.labels, league ? std::span<const std::string>(league->labels)
                                           : std::span<const std::string>{});
    for (int c = firstStatColumn; c <= lastStatColumn; ++c)
        model.columns.push_back({c, columnNameOf(labels, c)});
    model.gamesCounted = countedGames(season);
    // The league's name of a team, and of a team's slot.
    auto teamName = [&](const std::string& abbreviation) {
        const LeagueTeam* entry = league ? leagueTeam(*league, abbreviation) : nullptr;
        return entry && !entry->name.empty() ? entry->name : abbreviation;
    };
    auto slotPlayer = [&](const std::string& team, int slot) {
        const std::string_view name = league ? playerName(*league, team, slot) : std::string_view{};
        return name.empty() ? std::string(slotLabels[static_cast<std::size_t>(slot)])
                            : std::string(name);
    };

    const std::vector<SiteLink> pages = teamPages(season);
    const std::vector<std::size_t> order = standingsOrder(season);
    std::vector<std::size_t> placeOf(season.teams.size(), 0);  // season index to model index
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TeamSeason& team = season.teams[order[i]];
        placeOf[order[i]] = i;
        SiteTeam site;
        site.abbreviation = team.name;
        site.name = teamName(team.name);
        site.page = pages[order[i]];
        site.rank = static_cast<int>(i + 1);
        site.games = team.games;
        site.wins = team.wins;
        site.losses = team.losses;
        site.ties = team.ties;
        site.percentage = percentageText(team);
        site.pointsFor = team.pointsFor;
        site.pointsAgainst = team.pointsAgainst;
        const long long diff = team.pointsFor - team.pointsAgainst;
        site.difference = (diff > 0 ? "+" : "") + std::to_string(diff);
        site.record = recordText(team.wins, team.losses, team.ties);
        model.teams.push_back(std::move(site));
    }

    // The games: every one with counted rows, in key order (game number, then names).
    std::vector<std::uint64_t> keys;
    for (const auto& [key, record] : season.games) {
        if (!record.refused && (record.teamAdded || record.playerAdded)) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t key : keys) {
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        SiteGame game;
        game.number = id.game;
        game.team1 = id.team1;
        game.team2 = id.team2;
        game.name1 = teamName(id.team1);
        game.name2 = teamName(id.team2);
        game.team1Page = pages[season.teamIndex.at(id.team1)];
        game.team2Page = pages[season.teamIndex.at(id.team2)];
        if (record.teamAdded) {
            game.points1 = record.score1;
            game.points2 = record.score2;
        }
        const auto sheet = sheets.games.find(key);
        if (sheet != sheets.games.end()) {
            game.page = linkTo(gameFile(id.game, id.team1, id.team2));
            model.boxes.push_back({model.games.size(), &sheet->second,
                                   record.teamAdded && sheet->second.hasTeam,
                                   record.playerAdded && sheet->second.hasPlayer});
        }
        model.games.push_back(std::move(game));
    }
    for (std::size_t g = 0; g < model.games.size(); ++g) {
        const int number = model.games[g].number;
        if (model.weeks.empty() || model.weeks.back().number != number)
            model.weeks.push_back({number, {}});
        model.weeks.back().games.push_back(g);
        if (model.games[g].points1)
            model.throughWeek = std::max(model.throughWeek.value_or(0), number);
    }

    // Each team's schedule and season lines.
    model.schedules.resize(model.teams.size());
    for (std::size_t g = 0; g < model.games.size(); ++g) {
        const SiteGame& game = model.games[g];
        for (int t = 0; t < 2; ++t) {
            const std::string& team = t == 0 ? game.team1 : game.team2;
            SiteScheduleGame entry{g, t == 1, ""};
            if (game.points1) {
                const int own = t == 0 ? *game.points1 : *game.points2;
                const int other = t == 0 ? *game.points2 : *game.points1;
                entry.result = own > other ? "W" : own < other ? "L" : "T";
            }
            model.schedules[placeOf[season.teamIndex.at(team)]].push_back(entry);
        }
    }
    for (const std::size_t index : order) {
        const TeamSeason& team = season.teams[index];
        std::vector<SiteTable> tables;
        for (const KindInfo& kind : quillorn::slotKinds) {
            SiteTable table{std::string(kind.name), true, kindColumns(kind, model.columns), {}};
            for (int s = firstSlotOf(kind.kind); s <= lastSlotOf(kind.kind); ++s) {
                const SlotTotals& totals = team.slots[static_cast<std::size_t>(s)];
                if (totals.games == 0) continue;
                SiteLine line;
                line.team = team.name;
                line.slot = std::string(slotLabels[static_cast<std::size_t>(s)]);
                line.player = slotPlayer(team.name, s);
                line.games = totals.games;
                for (const SiteColumn& column : table.columns)
                    line.values.push_back(std::to_string(
                        totals.sums[static_cast<std::size_t>(column.column - firstStatColumn)]));
                table.lines.push_back(std::move(line));
            }
            if (!table.lines.empty()) tables.push_back(std::move(table));
        }
        model.teamTables.push_back(std::move(tables));
    }

    // The leaders: the best season totals of every column, ties sharing a rank.
    struct Entry {
        long long total;
        std::size_t team;
        int slot;
    };
    auto board = [&](int column, int best) {
        std::vector<Entry> entries;
        for (const std::size_t index : order) {
            const TeamSeason& team = season.teams[index];
            for (int s = 0; s < slotCount; ++s) {
                const SlotTotals& totals = team.slots[static_cast<std::size_t>(s)];
                const long long total =
                    totals.sums[static_cast<std::size_t>(column - firstStatColumn)];
                if (totals.games > 0 && isFilledColumn(s, column) && total > 0)
                    entries.push_back({total, index, s});
            }
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.total > b.total; });
        SiteBoard made{{column, columnNameOf(labels, column)}, {}};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int rank = i > 0 && entries[i].total == entries[i - 1].total
                                 ? made.leaders.back().rank
                                 : static_cast<int>(i + 1);
            if (rank > best) break;
            const TeamSeason& team = season.teams[entries[i].team];
            const std::string slot(slotLabels[static_cast<std::size_t>(entries[i].slot)]);
            made.leaders.push_back(
                {rank, team.name, slot, playerOf(team.name, slot), pages[entries[i].team],
                 team.slots[static_cast<std::size_t>(entries[i].slot)].games, entries[i].total});
        }
        return made;
    };
    for (int c = firstStatColumn; c <= lastStatColumn; ++c) model.boards.push_back(board(c, 10));
    if (league) {
        ColumnNames names;
        for (const ColumnLabel& label : labels)
            names[static_cast<std::size_t>(label.column - firstStatColumn)] = label.label;
        const LeagueBook book = makeLeagueBook(season, *league, names);
        int conference = -2, division = -2;
        for (const LeagueStanding& standing : book.standings) {
            const std::size_t index = book.seasonTeam[standing.team];
            if (index >= season.teams.size()) continue;  // a league's team with no game
            SiteTeam& team = model.teams[placeOf[index]];
            const TeamPlace& place = book.table.places[standing.team];
            const TeamPlaceNames placeName = placeNames(*league, place);
            team.conference = std::string(placeName.conference);
            team.division = std::string(placeName.division);
            if (const char letter = markLetter(standing.mark)) team.mark = std::string(1, letter);
            team.streak = standing.streak;
            team.lastFive = standing.lastFive;
            if (league->conferences.empty()) continue;
            if (place.conference != conference || model.conferences.empty()) {
                model.conferences.push_back({team.conference, {}});
                conference = place.conference;
                division = -2;
            }
            if (place.division != division || model.conferences.back().divisions.empty()) {
                model.conferences.back().divisions.push_back(
                    {place.division < 0 ? std::string("Apart") : team.division, {}});
                division = place.division;
            }
            model.conferences.back().divisions.back().teams.push_back(placeOf[index]);
        }
    }
    for (const int c : {7, 18, 9, 20, 21}) {
        SiteBoard top = board(c, 5);
        if (!top.leaders.empty()) model.headline.push_back(std::move(top));
    }
    return model;
}

SiteBox siteBox(const SiteModel& model, std::size_t index) {
    const SiteBoxSource& source = model.boxes[index];
    const GameSheet& kept = *source.sheet;
    const SiteGame& game = model.games[source.game];
    SiteBox box;
    box.game = source.game;
    if (source.hasTeam) {
        for (std::size_t t = 0; t < 2; ++t) {
            for (std::size_t p = 0; p < 5; ++p)
                box.periods[t][p] = periodText(kept.scoreBytes[5 * t + p]);
        }
    }
    box.hasPlayers = source.hasPlayers;
    if (!box.hasPlayers) return box;
    // Each kind's columns, worked out once for both teams; every list given
    // its room before it is filled.
    std::array<std::vector<SiteColumn>, quillorn::slotKinds.size()> columnsOf;
    for (std::size_t k = 0; k < columnsOf.size(); ++k)
        columnsOf[k] = kindColumns(quillorn::slotKinds[k], model.columns);
    for (int t = 0; t < 2; ++t) {
        const std::string& team = t == 0 ? game.team1 : game.team2;
        std::vector<std::int64_t> totals(statCount, 0);
        box.tables[static_cast<std::size_t>(t)].reserve(quillorn::slotKinds.size());
        for (std::size_t k = 0; k < columnsOf.size(); ++k) {
            const KindInfo& kind = quillorn::slotKinds[k];
            SiteTable table{std::string(kind.name), false, columnsOf[k], {}};
            table.lines.reserve(
                static_cast<std::size_t>(lastSlotOf(kind.kind) - firstSlotOf(kind.kind) + 1));
            for (int s = firstSlotOf(kind.kind); s <= lastSlotOf(kind.kind); ++s) {
                const int r = t * slotCount + s;
                const auto stats = sheetRow(kept, r);
                const bool ended = (kept.ended >> r & 1) != 0;
                SiteLine line;
                line.team = team;
                line.slot = std::string(slotLabels[static_cast<std::size_t>(s)]);
                const std::string_view name =
                    model.league ? playerName(*model.league, team, s) : std::string_view{};
                line.player = name.empty() ? line.slot : std::string(name);
                line.games = 1;
                line.injured = (kept.injured >> r & 1) != 0;
                line.values.reserve(table.columns.size());
                for (const SiteColumn& column : table.columns) {
                    const std::size_t c = static_cast<std::size_t>(column.column - firstStatColumn);
                    if (ended && stats[c] == endedValue(s, column.column)) {
                        line.values.emplace_back();
                        continue;
                    }
                    totals[c] += stats[c];
                    line.values.push_back(std::to_string(stats[c]));
                }
                if (line.injured) box.injured[static_cast<std::size_t>(t)].push_back(line.slot);
                table.lines.push_back(std::move(line));
            }
            box.tables[static_cast<std::size_t>(t)].push_back(std::move(table));
        }
        box.totals[static_cast<std::size_t>(t)].reserve(totals.size());
        for (const std::int64_t v : totals)
            box.totals[static_cast<std::size_t>(t)].push_back(std::to_string(v));
    }
    return box;
}

}  // namespace quillorn::season
