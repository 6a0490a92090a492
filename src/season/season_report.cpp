/*
 * Turns the counted season, and a league's part of it when there is one, into the text of four CSV
 * files and the season page. Each writer builds a whole string and returns it, so nothing is kept
 * between calls and no file is touched. Names, labels and notes pass through csvField, which alone
 * decides on quoting. The standings and players follow the order handed in, except that a league
 * book brings its own order of standings. The page is made in two steps, first a record of its
 * figures and then the rendering of that record.
 */
#include "season/season_report.h"

#include <algorithm>
#include <array>

#include "season/season_page.h"

namespace quillorn::season {
namespace {

constexpr std::string_view crlf = "\r\n";

void appendNumber(std::string& out, std::int64_t value) {
    out += ',';
    out += std::to_string(value);
}

// One leading sign is passed over, then digits with at most one point may follow, and at least one
// digit is required: "-3", "+.5" and "7." are numbers, "-", "1.2.3" and "-1e5" are not.
bool isNumber(std::string_view text) {
    std::size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

void appendField(std::string& out, std::string_view text) {
    out += ',';
    out += csvField(text);
}

constexpr std::string_view standingsHeader =
    "team,games,wins,losses,ties,points_for,points_against,point_difference";

std::string leagueStandingsCsv(const League& league, const LeagueBook& book) {
    std::string out(standingsHeader);
    out += ",conference,division,division_rank,seed,mark,streak,last_5\r\n";
    for (const LeagueStanding& s : book.standings) {
        // s.team is an index into the lists of the book's table, not into season.teams.
        const TeamRecord& r = book.table.records[s.team];
        out += csvField(book.table.names[s.team]);
        for (const std::int64_t v :
             {std::int64_t{r.games}, std::int64_t{r.wins}, std::int64_t{r.losses},
              std::int64_t{r.ties}, r.pointsFor, r.pointsAgainst, r.pointsFor - r.pointsAgainst})
            appendNumber(out, v);
        const TeamPlaceNames names = placeNames(league, book.table.places[s.team]);
        appendField(out, names.conference);
        appendField(out, names.division);
        out += ',';
        // A rank or seed that is not above 0 leaves its field empty, but its comma is still
        // written so that later columns stay in place: rank 2 with no seed, no mark and the streak
        // "W1" gives ",2,,,W1".
        if (s.divisionRank > 0) out += std::to_string(s.divisionRank);
        out += ',';
        if (s.seed > 0) out += std::to_string(s.seed);
        out += ',';
        if (const char letter = markLetter(s.mark)) out += letter;
        appendField(out, s.streak);
        appendField(out, s.lastFive);
        out += crlf;
    }
    return out;
}

}  // namespace

std::string csvField(std::string_view text) {
    // A leading sign matters only when the text is no number: "-3" stays bare, while "-A" is
    // written as "'-A" in double quotes. The test for empty text comes first because front() needs
    // a character.
    const bool formula =
        !text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
        !isNumber(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string_view labelOf(std::span<const ColumnLabel> labels, int column) {
    for (const ColumnLabel& label : labels) {
        if (label.column == column) return label.label;
    }
    return {};
}

std::string standingsCsv(const Season& season, std::span<const std::size_t> order,
                         const LeaguePart& league) {
    // A league book makes order irrelevant here. Testing book alone is enough because LeaguePart
    // holds both pointers or neither.
    if (league.book) return leagueStandingsCsv(*league.league, *league.book);
    std::string out(standingsHeader);
    out += crlf;
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        out += csvField(team.name);
        for (const std::int64_t v :
             {std::int64_t{team.games}, std::int64_t{team.wins}, std::int64_t{team.losses},
              std::int64_t{team.ties}, team.pointsFor, team.pointsAgainst,
              team.pointsFor - team.pointsAgainst})
            appendNumber(out, v);
        out += crlf;
    }
    return out;
}

std::string playersCsv(const Season& season, std::span<const std::size_t> order,
                       const Report& report) {
    std::string out = "team,slot,games";
    // The headings run through the stat columns in the order in which the sums are written below,
    // so totals.sums has to hold one value for each of them.
    for (int column = firstStatColumn; column <= lastStatColumn; ++column) {
        const std::string_view label = labelOf(report.labels, column);
        if (label.empty())
            appendNumber(out, column);
        else
            appendField(out, label);
    }
    out += ",games_injured\r\n";
    for (const std::size_t i : order) {
        const TeamSeason& team = season.teams[i];
        if (!hasPlayerRows(team)) continue;  // no rows of zeros
        const std::string name = csvField(team.name);
        for (int slot = 0; slot < slotCount; ++slot) {
            const SlotTotals& totals = team.slots[static_cast<std::size_t>(slot)];
            out += name;
            out += ',';
            out += slotLabels[static_cast<std::size_t>(slot)];
            appendNumber(out, totals.games);
            for (const std::int64_t sum : totals.sums) appendNumber(out, sum);
            appendNumber(out, totals.gamesInjured);
            out += crlf;
        }
    }
    return out;
}

std::string gamesCsv(const Season& season, const LeaguePart& league) {
    const std::vector<std::uint64_t> keys = resultKeys(season);
    std::string out;
    out.reserve(64 + keys.size() * 24);
    out += "game,team_1,points_1,team_2,points_2";
    out += league.league ? ",entered,note\r\n" : "\r\n";
    for (const std::uint64_t key : keys) {
        // The key itself holds the game's number and both team names, so the record is needed only
        // for the scores and for whether the league entered the result.
        const GameRecord& record = season.games.at(key);
        const GameId id = gameIdOf(key);
        out += std::to_string(id.game);
        appendField(out, id.team1);
        appendNumber(out, record.score1);
        appendField(out, id.team2);
        appendNumber(out, record.score2);
        if (league.league) {
            // A result that the league did not enter still gets both fields, empty: this "," and
            // the one from appendField keep the row at seven columns.
            out += record.entered ? ",league" : ",";
            appendField(out, record.entered ? enteredNote(*league.league, id) : std::string_view{});
        }
        out += crlf;
    }
    return out;
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string seasonPage(const Season& season, std::span<const std::size_t> order,
                       const Report& report, const LeaguePart& league) {
    // The record is a view of the arguments, so it is used up before this returns. Without a
    // template in the report, the built-in one is parsed on each call.
    const SeasonPage page = seasonPageOf(season, order, report, league);
    if (report.page) return renderSeasonPage(page, *report.page);
    const Result<PageTemplate> builtin =
        PageTemplate::parse(seasonTemplateName, builtinSeasonTemplate());
    return renderSeasonPage(page, *builtin);
}

std::string leadersCsv(const Season& season, const Report& report, const LeaguePart& league) {
    std::string out = "column,label,rank,team,slot,player,games,total\r\n";
    if (!league.book) return out;
    const LeagueBook& book = *league.book;
    for (const ColumnLeaders& column : book.leaders) {
        for (const LeaderEntry& e : column.entries) {
            // Two numberings of teams meet here: at.team is the team's place in the book's table,
            // which gives the name, and seasonTeam turns it into the index in season.teams, where
            // the slot's games are counted.
            const LeaderSlot& at = book.leaderSlots[e.candidate];
            const std::string& team = book.table.names[at.team];
            out += std::to_string(column.column);
            appendField(out, labelOf(report.labels, column.column));
            appendNumber(out, e.rank);
            appendField(out, team);
            out += ',';
            out += slotLabels[static_cast<std::size_t>(at.slot)];
            appendField(out, playerName(*league.league, team, at.slot));
            appendNumber(out, season.teams[book.seasonTeam[at.team]]
                                  .slots[static_cast<std::size_t>(at.slot)]
                                  .games);
            appendNumber(out, e.total);
            out += crlf;
        }
    }
    return out;
}

}  // namespace quillorn::season
