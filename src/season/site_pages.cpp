#include "season/site_pages.h"

#include <algorithm>
#include <array>
#include <functional>
#include <kainjow/mustache.hpp>
#include <memory>

#include "season/playoffs.h"
#include "season/season_report.h"
#include "season/site_files.h"

namespace quillorn::season {
namespace {

using Data = kainjow::mustache::data;
using List = kainjow::mustache::list;

constexpr std::array<std::string_view, 6> templateNames = {
    "index.mustache", "weeks.mustache",   "team.mustache",
    "game.mustache",  "leaders.mustache", "style.css",
};

std::string str(long long n) {
    return std::to_string(n);
}

// A name of a page's tree: an empty text is false, so that {{#note}}...{{/note}}
// shows nothing for a game without one.
void put(Data& d, const std::string& name, const std::string& text) {
    d.set(name, text.empty() ? Data(false) : Data(text));
}
void put(Data& d, const std::string& name, bool value) {
    d.set(name, Data(value));
}
// kainjow's data takes a child by copy, which copies its whole subtree:
// each child is moved into a place made for it instead, so that a page's
// tree is built once and never copied (d and list are the caller's own).
void put(Data& d, const std::string& name, Data&& value) {
    d.set(name, Data(false));
    const_cast<Data&>(*d.get(name)) = std::move(value);
}
void append(Data& list, Data&& value) {
    list.push_back(Data(false));
    const_cast<Data&>(list.list_value().back()) = std::move(value);
}

Data listOf(const std::vector<std::string>& texts) {
    Data list(Data::type::list);
    for (const std::string& text : texts) append(list, Data(text));
    return list;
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
        put(d, "hasPage", true);
        return d;
    }

    // A team a game to play or the picture names: the team's own names when
    // it has a page, else its abbreviation and name alone.
    Data teamRef(const SiteTeamRef& ref) const {
        if (ref.team) return team(model.teams[*ref.team]);
        Data d;
        put(d, "abbreviation", ref.abbreviation);
        put(d, "name", ref.name);
        for (const char* none : {"href", "record", "color", "logo", "mark"})
            put(d, none, std::string());
        put(d, "hasPage", false);
        return d;
    }

    Data toPlay(const SiteToPlay& g) const {
        Data d;
        put(d, "week", str(g.week));
        put(d, "team1", teamRef(g.teams[0]));
        put(d, "team2", teamRef(g.teams[1]));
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
        put(d, "hasPage", true);
        return d;
    }

    // Team t (0 or 1) of a game, with its colour and logo where it has them
    // (no page's tree around a side has either, so a side without them
    // shows none: a season's every game is on weeks.html, and two names
    // less a side keep its tree small).
    Data sideOf(const SiteGame& g, std::size_t t) const {
        Data d = t == 0 ? side(g.team1, g.name1, g.team1Page, g.points1, g.points2)
                        : side(g.team2, g.name2, g.team2Page, g.points2, g.points1);
        const SiteTeam& team = model.teams[g.places[t]];
        if (!team.color.empty()) put(d, "color", team.color);
        if (!team.logo.empty()) put(d, "logo", root + team.logo);
        return d;
    }

    Data game(const SiteGame& g) const {
        Data d;
        put(d, "number", str(g.number));
        put(d, "week", str(g.number));
        put(d, "team1", sideOf(g, 0));
        put(d, "team2", sideOf(g, 1));
        put(d, "hasScore", g.points1.has_value());
        put(d, "hasPage", g.page.has_value());
        put(d, "href", g.page ? href(*g.page) : std::string());
        put(d, "entered", g.entered);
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
        Data toPlayList(Data::type::list);
        for (const std::size_t g : w.toPlay) append(toPlayList, toPlay(model.toPlay[g]));
        put(d, "toPlay", std::move(toPlayList));
        put(d, "hasToPlay", !w.toPlay.empty());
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

// The playoff picture: each conference's seeds.
Data playoffsOf(const Tree& top) {
    Data pictures(Data::type::list);
    for (const SitePicture& p : top.model.playoffs) {
        Data picture;
        put(picture, "name", p.name);
        Data seeds(Data::type::list);
        for (const SiteSeed& s : p.seeds) {
            Data seed;
            put(seed, "seed", str(s.seed));
            put(seed, "team", top.teamRef(s.team));
            put(seed, "divisionWinner", s.divisionWinner);
            put(seed, "wildCard", !s.divisionWinner);
            put(seed, "mark", s.mark);
            append(seeds, std::move(seed));
        }
        put(picture, "seeds", std::move(seeds));
        append(pictures, std::move(picture));
    }
    return pictures;
}

// What the standings' marks mean, when the teams are marked.
Data marksOf(const SiteModel& model) {
    Data marks(Data::type::list);
    if (!model.hasMarks) return marks;
    for (const auto& [letter, meaning] :
         {std::pair<const char*, const char*>{"y", "clinched the division"},
          {"x", "clinched a playoff spot"},
          {"e", "eliminated"}}) {
        Data mark;
        put(mark, "letter", std::string(letter));
        put(mark, "meaning", std::string(meaning));
        append(marks, std::move(mark));
    }
    return marks;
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
    put(index, "hasPlayoffs", !model.playoffs.empty());
    put(index, "playoffs", playoffsOf(top));
    put(index, "hasMarks", model.hasMarks);
    put(index, "marksExact", model.marksExact);
    put(index, "marksUpTo", str(static_cast<long long>(exactMarksUpTo)));
    put(index, "marks", marksOf(model));
    // The latest week with a game counted (the schedule's later weeks have
    // only games to play).
    const auto latest = std::find_if(model.weeks.rbegin(), model.weeks.rend(),
                                     [](const SiteWeek& w) { return !w.games.empty(); });
    put(index, "hasLatestWeek", latest != model.weeks.rend());
    if (latest != model.weeks.rend()) put(index, "latestWeek", top.week(*latest));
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
    if (entry.toPlay) {
        const SiteToPlay& g = below.model.toPlay[entry.game];
        Data e;
        put(e, "week", str(g.week));
        put(e, "home", entry.home);
        put(e, "opponent", below.teamRef(g.teams[entry.home ? 0 : 1]));
        put(e, "toPlay", true);
        for (const char* none : {"hasScore", "hasPage", "entered"}) put(e, none, false);
        for (const char* none : {"result", "pointsFor", "pointsAgainst", "href", "note"})
            put(e, none, std::string());
        return e;
    }
    const SiteGame& g = below.model.games[entry.game];
    const bool first = !entry.home;
    Data e;
    put(e, "week", str(g.number));
    put(e, "home", entry.home);
    put(e, "opponent", below.sideOf(g, first ? 1 : 0));
    put(e, "hasScore", g.points1.has_value());
    put(e, "result", entry.result);
    put(e, "pointsFor", g.points1 ? str(first ? *g.points1 : *g.points2) : std::string());
    put(e, "pointsAgainst", g.points1 ? str(first ? *g.points2 : *g.points1) : std::string());
    put(e, "hasPage", g.page.has_value());
    put(e, "href", g.page ? below.href(*g.page) : std::string());
    put(e, "toPlay", false);
    put(e, "entered", g.entered);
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
    Data s = below.sideOf(g, t);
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

// The site's copies of the teams' logos.
void forEachLogo(const SiteModel& model, const std::function<void(BookFile)>& write) {
    for (const SiteLogoFile& logo : model.logos) write({logo.file, std::string(logo.bytes)});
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
    std::vector<std::pair<std::string_view, kainjow::mustache::mustache>> views;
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
        kainjow::mustache::mustache view(source(name));
        if (!view.is_valid())
            return Failure{Failure::Kind::Damaged, std::string(name), view.error_message(), {}};
        // Values as the book shows text: markup characters as entities, the
        // bidirectional and invisible controls as their names.
        view.set_custom_escape([](const std::string& text) { return htmlText(text); });
        templates.parsed_->views.emplace_back(name, std::move(view));
    }
    templates.parsed_->style = source("style.css");
    return templates;
}

void renderSite(const SiteModel& model, SiteTemplates& templates,
                const std::function<void(BookFile)>& write) {
    forEachPage(model, [&](Page&& page) {
        for (auto& [name, view] : templates.parsed_->views) {
            if (name == page.templateName) write({page.file, view.render(page.data)});
        }
    });
    write({"style.css", templates.parsed_->style});
    forEachLogo(model, write);
}

Result<std::vector<BookFile>> renderSite(const SiteModel& model, std::span<const BookFile> own) {
    Result<SiteTemplates> templates = SiteTemplates::parse(own);
    if (!templates) return templates.failure();
    std::vector<BookFile> files;
    renderSite(model, *templates, [&](BookFile file) { files.push_back(std::move(file)); });
    return files;
}

}  // namespace quillorn::season
