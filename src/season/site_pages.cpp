#include "season/site_pages.h"

#include <array>
#include <functional>
#include <memory>

#include "season/site_files.h"
#include "season/template_data.h"

namespace quillorn::season {
namespace {

using templates::append;
using templates::Data;
using templates::listOf;
using templates::put;

constexpr std::array<std::string_view, 6> templateNames = {
    "index.mustache", "weeks.mustache",   "team.mustache",
    "game.mustache",  "leaders.mustache", "style.css",
};

std::string str(long long n) {
    return std::to_string(n);
}

// The trees are made for a page at a depth: "" at the site's top, "../" in
// teams/ and games/, put before every href.
struct Tree {
    const SiteModel& model;
    std::string root;

    std::string href(const SiteLink& link) const { return root + link.href; }

    Data team(const SiteTeam& t) const {
        Data d;
        put(d, "abbreviation", t.abbreviation);
        put(d, "name", t.name);
        put(d, "href", href(t.page));
        put(d, "rank", str(t.rank));
        put(d, "games", str(t.games));
        put(d, "wins", str(t.wins));
        put(d, "losses", str(t.losses));
        put(d, "ties", str(t.ties));
        put(d, "percentage", t.percentage);
        put(d, "pointsFor", str(t.pointsFor));
        put(d, "pointsAgainst", str(t.pointsAgainst));
        put(d, "difference", t.difference);
        put(d, "record", t.record);
        put(d, "conference", t.conference);
        put(d, "division", t.division);
        put(d, "mark", t.mark);
        put(d, "streak", t.streak);
        put(d, "lastFive", t.lastFive);
        put(d, "color", t.color);
        put(d, "logo", t.logo.empty() ? std::string() : root + t.logo);
        return d;
    }

    Data side(const std::string& abbreviation, const std::string& name, const SiteLink& page,
              const std::optional<int>& points, const std::optional<int>& other) const {
        Data d;
        put(d, "abbreviation", abbreviation);
        put(d, "name", name);
        put(d, "href", href(page));
        put(d, "points", points ? str(*points) : std::string());
        put(d, "won", points && other && *points > *other);
        return d;
    }

    Data game(const SiteGame& g) const {
        Data d;
        put(d, "number", str(g.number));
        put(d, "week", str(g.number));
        put(d, "team1", side(g.team1, g.name1, g.team1Page, g.points1, g.points2));
        put(d, "team2", side(g.team2, g.name2, g.team2Page, g.points2, g.points1));
        put(d, "hasScore", g.points1.has_value());
        put(d, "hasPage", g.page.has_value());
        put(d, "href", g.page ? href(*g.page) : std::string());
        put(d, "note", g.note);
        return d;
    }

    Data games(const std::vector<std::size_t>& indexes) const {
        Data list(Data::type::list);
        for (const std::size_t g : indexes) append(list, game(model.games[g]));
        return list;
    }

    Data week(const SiteWeek& w) const {
        Data d;
        put(d, "number", str(w.number));
        put(d, "games", games(w.games));
        put(d, "toPlay", Data(Data::type::list));
        put(d, "hasToPlay", false);
        return d;
    }

    Data columns(const std::vector<SiteColumn>& columns) const {
        Data list(Data::type::list);
        for (const SiteColumn& c : columns) {
            Data d;
            put(d, "column", str(c.column));
            put(d, "name", c.name);
            append(list, std::move(d));
        }
        return list;
    }

    Data tables(const std::vector<SiteTable>& tables) const {
        Data list(Data::type::list);
        for (const SiteTable& t : tables) {
            Data d;
            put(d, "kind", t.kind);
            put(d, "columns", columns(t.columns));
            put(d, "hasGames", t.seasonLines);
            Data lines(Data::type::list);
            for (const SiteLine& l : t.lines) {
                Data line;
                put(line, "team", l.team);
                put(line, "slot", l.slot);
                put(line, "player", l.player);
                put(line, "games", str(l.games));
                put(line, "values", listOf(l.values));
                put(line, "injured", l.injured);
                append(lines, std::move(line));
            }
            put(d, "lines", std::move(lines));
            append(list, std::move(d));
        }
        return list;
    }

    Data board(const SiteBoard& b) const {
        Data d;
        put(d, "column", str(b.column.column));
        put(d, "name", b.column.name);
        Data leaders(Data::type::list);
        for (const SiteLeader& l : b.leaders) {
            Data leader;
            put(leader, "rank", str(l.rank));
            put(leader, "team", l.team);
            put(leader, "slot", l.slot);
            put(leader, "player", l.player);
            put(leader, "href", href(l.teamPage));
            put(leader, "games", str(l.games));
            put(leader, "total", str(l.total));
            append(leaders, std::move(leader));
        }
        put(d, "leaders", std::move(leaders));
        return d;
    }

    Data boards(const std::vector<SiteBoard>& boards) const {
        Data list(Data::type::list);
        for (const SiteBoard& b : boards) append(list, board(b));
        return list;
    }

    // What every page has: the league's name, the links of the site.
    Data page(std::string_view heading) const {
        Data d;
        put(d, "title", model.title);
        put(d, "season", model.season);
        put(d, "heading", std::string(heading));
        put(d, "hasThroughWeek", model.throughWeek.has_value());
        put(d, "throughWeek", model.throughWeek ? str(*model.throughWeek) : std::string());
        put(d, "gamesCounted", str(static_cast<long long>(model.gamesCounted)));
        put(d, "root", root);
        put(d, "stylesheet", root + "style.css");
        put(d, "indexHref", root + "index.html");
        put(d, "weeksHref", root + "weeks.html");
        put(d, "leadersHref", root + "leaders.html");
        return d;
    }

    // Every team, in standings order.
    Data teams() const {
        Data list(Data::type::list);
        for (const SiteTeam& t : model.teams) append(list, team(t));
        return list;
    }
};

struct Page {
    std::string file;
    std::string_view templateName;
    Data data;
};

// The conferences of the standings page, each with its divisions' teams.
Data conferencesOf(const Tree& top) {
    const SiteModel& model = top.model;
    Data conferences(Data::type::list);
    for (const SiteConference& c : model.conferences) {
        Data conference;
        put(conference, "name", c.name);
        Data divisions(Data::type::list);
        for (const SiteDivision& v : c.divisions) {
            Data division;
            put(division, "name", v.name);
            Data teams(Data::type::list);
            for (const std::size_t t : v.teams) append(teams, top.team(model.teams[t]));
            put(division, "teams", std::move(teams));
            append(divisions, std::move(division));
        }
        put(conference, "divisions", std::move(divisions));
        append(conferences, std::move(conference));
    }
    return conferences;
}

// The standings page, index.html.
Page indexPage(const Tree& top) {
    const SiteModel& model = top.model;
    Data index = top.page("Standings");
    put(index, "standings", top.teams());
    put(index, "teams", top.teams());
    put(index, "hasConferences", !model.conferences.empty());
    put(index, "hasStreaks", model.league != nullptr);
    put(index, "conferences", conferencesOf(top));
    put(index, "playoffs", Data(Data::type::list));
    put(index, "marks", Data(Data::type::list));
    if (!model.weeks.empty()) {
        put(index, "hasLatestWeek", true);
        put(index, "latestWeek", top.week(model.weeks.back()));
    } else {
        put(index, "hasLatestWeek", false);
    }
    put(index, "headline", top.boards(model.headline));
    put(index, "hasHeadline", !model.headline.empty());
    return {"index.html", "index.mustache", std::move(index)};
}

// The results page, weeks.html.
Page weeksPage(const Tree& top) {
    Data weeks = top.page("Results by week");
    Data weekList(Data::type::list);
    for (const SiteWeek& w : top.model.weeks) append(weekList, top.week(w));
    put(weeks, "weeks", std::move(weekList));
    return {"weeks.html", "weeks.mustache", std::move(weeks)};
}

// One game of a team's schedule, seen from the team.
Data scheduleGame(const Tree& below, const SiteScheduleGame& entry) {
    const SiteGame& g = below.model.games[entry.game];
    const bool first = !entry.home;
    Data e;
    put(e, "week", str(g.number));
    put(e, "home", entry.home);
    put(e, "opponent",
        first ? below.side(g.team2, g.name2, g.team2Page, g.points2, g.points1)
              : below.side(g.team1, g.name1, g.team1Page, g.points1, g.points2));
    put(e, "hasScore", g.points1.has_value());
    put(e, "result", entry.result);
    put(e, "pointsFor", g.points1 ? str(first ? *g.points1 : *g.points2) : std::string());
    put(e, "pointsAgainst", g.points1 ? str(first ? *g.points2 : *g.points1) : std::string());
    put(e, "hasPage", g.page.has_value());
    put(e, "href", g.page ? below.href(*g.page) : std::string());
    put(e, "note", g.note);
    return e;
}

// The page of the team at standings index i, in teams/.
Page teamPage(const Tree& below, std::size_t i) {
    const SiteModel& model = below.model;
    const SiteTeam& team = model.teams[i];
    Data d = below.page(team.name);
    put(d, "team", below.team(team));
    Data schedule(Data::type::list);
    for (const SiteScheduleGame& entry : model.schedules[i])
        append(schedule, scheduleGame(below, entry));
    put(d, "schedule", std::move(schedule));
    put(d, "tables", below.tables(model.teamTables[i]));
    return {team.page.file, "team.mustache", std::move(d)};
}

// One side (t: 0 or 1) of a game's box score: its score by period, and its
// players' tables, totals and injured.
void boxSide(const Tree& below, const SiteBox& box, std::size_t t, Data& periods, Data& sides) {
    const SiteModel& model = below.model;
    const SiteGame& g = model.games[box.game];
    const std::string& abbreviation = t == 0 ? g.team1 : g.team2;
    Data p;
    put(p, "abbreviation", abbreviation);
    put(p, "scores", listOf({box.periods[t].begin(), box.periods[t].begin() + 4}));
    put(p, "total", box.periods[t][4]);
    append(periods, std::move(p));
    Data s = t == 0 ? below.side(g.team1, g.name1, g.team1Page, g.points1, g.points2)
                    : below.side(g.team2, g.name2, g.team2Page, g.points2, g.points1);
    put(s, "tables", below.tables(box.tables[t]));
    Data totals(Data::type::list);
    for (std::size_t c = 0; c < box.totals[t].size(); ++c) {
        Data v;
        put(v, "column", str(model.columns[c].column));
        put(v, "name", model.columns[c].name);
        put(v, "value", box.totals[t][c]);
        append(totals, std::move(v));
    }
    put(s, "totals", std::move(totals));
    put(s, "injured", listOf(box.injured[t]));
    put(s, "hasInjured", !box.injured[t].empty());
    append(sides, std::move(s));
}

// The box score page of the model's box b, in games/.
Page gamePage(const Tree& below, std::size_t b) {
    const SiteModel& model = below.model;
    const SiteBox box = siteBox(model, b);
    const SiteGame& g = model.games[box.game];
    Data d = below.page("Week " + str(g.number) + ": " + g.name1 + " – " + g.name2);
    put(d, "game", below.game(g));
    put(d, "hasPeriods", !box.periods[0][4].empty() || !box.periods[1][4].empty());
    Data periods(Data::type::list);
    Data sides(Data::type::list);
    for (std::size_t t = 0; t < 2; ++t) boxSide(below, box, t, periods, sides);
    put(d, "periods", std::move(periods));
    put(d, "hasPlayers", box.hasPlayers);
    put(d, "sides", std::move(sides));
    return {g.page->file, "game.mustache", std::move(d)};
}

// The leaders page, leaders.html.
Page leadersPage(const Tree& top) {
    Data leaders = top.page("Leaders");
    put(leaders, "boards", top.boards(top.model.boards));
    return {"leaders.html", "leaders.mustache", std::move(leaders)};
}

// Each page of the site in turn, handed to emit (one page's tree at a time).
void forEachPage(const SiteModel& model, const std::function<void(Page&&)>& emit) {
    const Tree top{model, ""};
    const Tree below{model, "../"};
    emit(indexPage(top));
    emit(weeksPage(top));
    for (std::size_t i = 0; i < model.teams.size(); ++i) emit(teamPage(below, i));
    for (std::size_t b = 0; b < model.boxes.size(); ++b) emit(gamePage(below, b));
    emit(leadersPage(top));
}

}  // namespace

std::span<const std::string_view> siteTemplateNames() {
    return templateNames;
}

std::string_view builtinSiteFile(std::string_view name) {
    for (const auto& file : embedded::siteFiles) {
        if (file.name == name) return file.bytes;
    }
    return {};
}

struct SiteTemplates::Parsed {
    std::vector<std::pair<std::string_view, PageTemplate>> views;
    std::string style;
};

SiteTemplates::SiteTemplates() : parsed_(std::make_unique<Parsed>()) {}
SiteTemplates::SiteTemplates(SiteTemplates&&) noexcept = default;
SiteTemplates& SiteTemplates::operator=(SiteTemplates&&) noexcept = default;
SiteTemplates::~SiteTemplates() = default;

Result<SiteTemplates> SiteTemplates::parse(std::span<const BookFile> own) {
    auto source = [&](std::string_view name) -> std::string {
        for (const BookFile& file : own) {
            if (file.name == name) return file.bytes;
        }
        return std::string(builtinSiteFile(name));
    };
    SiteTemplates templates;
    for (const std::string_view name : templateNames) {
        if (!name.ends_with(".mustache")) continue;
        Result<PageTemplate> view = PageTemplate::parse(name, source(name));
        if (!view) return view.failure();
        templates.parsed_->views.emplace_back(name, std::move(*view));
    }
    templates.parsed_->style = source("style.css");
    return templates;
}

void renderSite(const SiteModel& model, SiteTemplates& templates,
                const std::function<void(BookFile)>& write) {
    forEachPage(model, [&](Page&& page) {
        for (auto& [name, view] : templates.parsed_->views) {
            if (name != page.templateName) continue;
            BookFile file{page.file, {}};
            templates::render(view, page.data, file.bytes);
            write(std::move(file));
        }
    });
    write({"style.css", templates.parsed_->style});
}

Result<std::vector<BookFile>> renderSite(const SiteModel& model, std::span<const BookFile> own) {
    Result<SiteTemplates> templates = SiteTemplates::parse(own);
    if (!templates) return templates.failure();
    std::vector<BookFile> files;
    renderSite(model, *templates, [&](BookFile file) { files.push_back(std::move(file)); });
    return files;
}

}  // namespace quillorn::season
