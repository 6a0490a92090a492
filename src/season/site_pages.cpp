#include "season/site_pages.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "season/playoffs.h"
#include "season/season_report.h"
#include "season/site_files.h"
#include "season/template_data.h"

// Pages are made on threads beside the writes where the build has threads:
// not in the page's WebAssembly, nor with a C++ library built without them.
#if defined(__wasi__) || (defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS))
#define QUILLORN_SITE_THREADS 0
#else
#define QUILLORN_SITE_THREADS 1
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#if !defined(_WIN32)
#include <pthread.h>

#include <csignal>
#endif
#endif

namespace quillorn::season {
namespace {

using templates::append;
using templates::Data;
using templates::itemAt;
using templates::listOf;
using templates::listTo;
using templates::listWithRoom;
using templates::objectAt;
using templates::put;
using templates::putTexts;

constexpr std::array<std::string_view, 6> templateNames = {
    "index.mustache", "weeks.mustache",   "team.mustache",
    "game.mustache",  "leaders.mustache", "style.css",
};

std::string str(long long n) {
    return std::to_string(n);
}

// The many objects of a kind whose names are always the same (a table, its
// columns and lines, a side, its totals, a game, a team) are each a copy of
// the kind's shape, every name false, then given their values in the places
// the copy has: no name's place is made and dropped, and the names' table is
// made at its size at once. A value left false (an empty text, false) is as
// put. A shape holds only the names every object of its kind is given: a name
// an object lacks is looked up in the objects around it, where one that is
// false is not.
Data shapeOf(std::initializer_list<const char*> names) {
    Data shape;
    for (const char* name : names) put(shape, name, false);
    return shape;
}
void fill(Data& d, const std::string& name, const std::string& text) {
    if (!text.empty()) d[name] = Data(text);
}
void fill(Data& d, const std::string& name, bool value) {
    if (value) d[name] = Data(true);
}

// The shapes of the objects a page has many of, made once by each page maker
// for all its pages.
struct Shapes {
    Data side = shapeOf({"abbreviation", "name", "href", "points", "won", "hasPage"});
    Data game = shapeOf(
        {"number", "week", "team1", "team2", "hasScore", "hasPage", "href", "entered", "note"});
    Data team = shapeOf({"abbreviation",  "name",       "href",     "rank",       "games",
                         "wins",          "losses",     "ties",     "percentage", "pointsFor",
                         "pointsAgainst", "difference", "record",   "conference", "division",
                         "mark",          "streak",     "lastFive", "color",      "logo",
                         "hasPage"});
};

// The trees are made for a page at a depth: "" at the site's top, "../" in
// teams/ and games/, put before every href.
struct Tree {
    const SiteModel& model;
    std::string root;
    const Shapes& shapes;

    std::string href(const SiteLink& link) const { return root + link.href; }

    Data team(const SiteTeam& t) const {
        Data d(shapes.team);
        fill(d, "abbreviation", t.abbreviation);
        fill(d, "name", t.name);
        fill(d, "href", href(t.page));
        fill(d, "rank", str(t.rank));
        fill(d, "games", str(t.games));
        fill(d, "wins", str(t.wins));
        fill(d, "losses", str(t.losses));
        fill(d, "ties", str(t.ties));
        fill(d, "percentage", t.percentage);
        fill(d, "pointsFor", str(t.pointsFor));
        fill(d, "pointsAgainst", str(t.pointsAgainst));
        fill(d, "difference", t.difference);
        fill(d, "record", t.record);
        fill(d, "conference", t.conference);
        fill(d, "division", t.division);
        fill(d, "mark", t.mark);
        fill(d, "streak", t.streak);
        fill(d, "lastFive", t.lastFive);
        fill(d, "color", t.color);
        fill(d, "logo", t.logo.empty() ? std::string() : root + t.logo);
        fill(d, "hasPage", true);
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

    // Team t's (0 or 1) side of a game into d (an object), with its colour
    // and logo where it has them (no page's tree around a side has either,
    // so a side without them shows none: a season's every game is on
    // weeks.html, and two names less a side keep its tree small).
    void putSide(const SiteGame& g, std::size_t t, Data& d) const {
        const bool first = t == 0;
        const std::optional<int>& points = first ? g.points1 : g.points2;
        const std::optional<int>& other = first ? g.points2 : g.points1;
        put(d, "abbreviation", first ? g.team1 : g.team2);
        put(d, "name", first ? g.name1 : g.name2);
        put(d, "href", href(first ? g.team1Page : g.team2Page));
        put(d, "points", points ? str(*points) : std::string());
        put(d, "won", points && other && *points > *other);
        put(d, "hasPage", true);
        const SiteTeam& team = model.teams[g.places[t]];
        if (!team.color.empty()) put(d, "color", team.color);
        if (!team.logo.empty()) put(d, "logo", root + team.logo);
    }
    Data sideOf(const SiteGame& g, std::size_t t) const {
        Data d(shapes.side);
        putSide(g, t, d);
        return d;
    }

    void putGame(const SiteGame& g, Data& d) const {
        put(d, "number", str(g.number));
        put(d, "week", str(g.number));
        for (std::size_t t = 0; t < 2; ++t) putSide(g, t, objectAt(d, t == 0 ? "team1" : "team2"));
        put(d, "hasScore", g.points1.has_value());
        put(d, "hasPage", g.page.has_value());
        put(d, "href", g.page ? href(*g.page) : std::string());
        put(d, "entered", g.entered);
        put(d, "note", g.note);
    }
    Data game(const SiteGame& g) const {
        Data d(shapes.game);
        putGame(g, d);
        return d;
    }

    Data games(const std::vector<std::size_t>& indexes) const {
        Data list = listWithRoom(indexes.size());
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

    // A kind of slot's tables into list, a list kept at its length where it
    // is as long (each of their lists too).
    void putTables(const std::vector<SiteTable>& tables, Data& list) const {
        listTo(list, tables.size());
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const SiteTable& t = tables[i];
            Data& table = itemAt(list, i);
            put(table, "kind", t.kind);
            Data& columns = listTo(table["columns"], t.columns.size());
            for (std::size_t c = 0; c < t.columns.size(); ++c) {
                Data& column = itemAt(columns, c);
                put(column, "column", str(t.columns[c].column));
                put(column, "name", t.columns[c].name);
            }
            put(table, "hasGames", t.seasonLines);
            Data& lines = listTo(table["lines"], t.lines.size());
            for (std::size_t l = 0; l < t.lines.size(); ++l) {
                const SiteLine& from = t.lines[l];
                Data& line = itemAt(lines, l);
                put(line, "team", from.team);
                put(line, "slot", from.slot);
                put(line, "player", from.player);
                put(line, "games", str(from.games));
                putTexts(line["values"], from.values);
                put(line, "injured", from.injured);
            }
        }
    }
    Data tables(const std::vector<SiteTable>& tables) const {
        Data list(Data::type::list);
        putTables(tables, list);
        return list;
    }

    Data board(const SiteBoard& b) const {
        Data d;
        put(d, "column", str(b.column.column));
        put(d, "name", b.column.name);
        Data leaders = listWithRoom(b.leaders.size());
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
        Data list = listWithRoom(boards.size());
        for (const SiteBoard& b : boards) append(list, board(b));
        return list;
    }

    // What every page has: the league's name, the links of the site.
    void putPage(const std::string& heading, Data& d) const {
        put(d, "title", model.title);
        put(d, "season", model.season);
        put(d, "heading", heading);
        put(d, "hasThroughWeek", model.throughWeek.has_value());
        put(d, "throughWeek", model.throughWeek ? str(*model.throughWeek) : std::string());
        put(d, "gamesCounted", str(static_cast<long long>(model.gamesCounted)));
        put(d, "root", root);
        put(d, "stylesheet", root + "style.css");
        put(d, "indexHref", root + "index.html");
        put(d, "weeksHref", root + "weeks.html");
        put(d, "leadersHref", root + "leaders.html");
    }
    Data page(std::string_view heading) const {
        Data d;
        putPage(std::string(heading), d);
        return d;
    }

    // Every team, in standings order.
    Data teams() const {
        Data list = listWithRoom(model.teams.size());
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
    Data conferences = listWithRoom(model.conferences.size());
    for (const SiteConference& c : model.conferences) {
        Data conference;
        put(conference, "name", c.name);
        Data divisions = listWithRoom(c.divisions.size());
        for (const SiteDivision& v : c.divisions) {
            Data division;
            put(division, "name", v.name);
            Data teams = listWithRoom(v.teams.size());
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
    Data weekList = listWithRoom(top.model.weeks.size());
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
    Data schedule = listWithRoom(model.schedules[i].size());
    for (const SiteScheduleGame& entry : model.schedules[i])
        append(schedule, scheduleGame(below, entry));
    put(d, "schedule", std::move(schedule));
    put(d, "tables", below.tables(model.teamTables[i]));
    return {team.page.file, "team.mustache", std::move(d)};
}

// A box score's tree, in games/, used again for the next box score by the
// thread that makes them: every name put as for any tree, each text written
// into the room of the text before it, each list kept at its length where the
// lengths agree, so that a season's 2,000 box scores are not 2,000 trees made
// and dropped.
class BoxTree {
  public:
    // The tree of the model's box b, made from the last one.
    const Data& refill(const Tree& below, std::size_t b) {
        const SiteModel& model = below.model;
        const SiteBox box = siteBox(model, b);
        const SiteGame& g = model.games[box.game];
        // A side's colour and logo are names only where its team has them:
        // a tree whose sides differ in that from the last is made anew.
        const Marks marks = std::array<Mark, 2>{marksOf(model, g, 0), marksOf(model, g, 1)};
        if (marks != marks_) tree_ = Data();
        marks_ = marks;
        Data& d = tree_;
        below.putPage("Week " + str(g.number) + ": " + g.name1 + " – " + g.name2, d);
        below.putGame(g, objectAt(d, "game"));
        put(d, "hasPeriods", !box.periods[0][4].empty() || !box.periods[1][4].empty());
        Data& periods = listTo(d["periods"], 2);
        Data& sides = listTo(d["sides"], 2);
        for (std::size_t t = 0; t < 2; ++t) {
            Data& p = itemAt(periods, t);
            put(p, "abbreviation", t == 0 ? g.team1 : g.team2);
            putTexts(p["scores"], std::span(box.periods[t]).first(4));
            put(p, "total", box.periods[t][4]);
            // A side: its score by period, its players' tables, totals and injured.
            Data& side = itemAt(sides, t);
            below.putSide(g, t, side);
            below.putTables(box.tables[t], side["tables"]);
            Data& totals = listTo(side["totals"], box.totals[t].size());
            for (std::size_t c = 0; c < box.totals[t].size(); ++c) {
                Data& v = itemAt(totals, c);
                put(v, "column", str(model.columns[c].column));
                put(v, "name", model.columns[c].name);
                put(v, "value", box.totals[t][c]);
            }
            putTexts(side["injured"], box.injured[t]);
            put(side, "hasInjured", !box.injured[t].empty());
        }
        put(d, "hasPlayers", box.hasPlayers);
        return tree_;
    }

  private:
    // Whether a team has a colour, and a logo.
    using Mark = std::array<bool, 2>;
    using Marks = std::optional<std::array<Mark, 2>>;
    static Mark marksOf(const SiteModel& model, const SiteGame& g, std::size_t t) {
        const SiteTeam& team = model.teams[g.places[t]];
        return {!team.color.empty(), !team.logo.empty()};
    }

    Data tree_;
    Marks marks_;
};

// The leaders page, leaders.html.
Page leadersPage(const Tree& top) {
    Data leaders = top.page("Leaders");
    put(leaders, "boards", top.boards(top.model.boards));
    return {"leaders.html", "leaders.mustache", std::move(leaders)};
}

// The site's pages in the order they are written: index.html, weeks.html,
// the teams' pages, the box scores, leaders.html.
std::size_t pageCount(const SiteModel& model) {
    return 3 + model.teams.size() + model.boxes.size();
}

// The box score that page k (below pageCount) is, if it is one.
std::optional<std::size_t> boxAt(const SiteModel& model, std::size_t k) {
    const std::size_t first = 2 + model.teams.size();
    if (k < first || k >= first + model.boxes.size()) return std::nullopt;
    return k - first;
}

// The page at k (below pageCount) of that order that is no box score (a
// box score's tree is a BoxTree's), its tree made.
Page otherPageAt(const SiteModel& model, const Shapes& shapes, std::size_t k) {
    const Tree top{model, "", shapes};
    const Tree below{model, "../", shapes};
    if (k == 0) return indexPage(top);
    if (k == 1) return weeksPage(top);
    if (k - 2 < model.teams.size()) return teamPage(below, k - 2);
    return leadersPage(top);
}

using Views = std::vector<std::pair<std::string_view, PageTemplate>>;

// Makes pages from views of its own: kainjow renders through a view that it
// may change (its error), so each thread that renders has a copy.
class PageMaker {
  public:
    explicit PageMaker(const Views& views) : views_(views) {}

    // Page k into file, in the room its bytes have (a buffer used again
    // from page to page), at least as much as the last page of the template took.
    void make(const SiteModel& model, std::size_t k, BookFile& file) {
        // A box score from the tree of the last one; every other page's
        // tree made for it alone.
        std::optional<Page> page;
        const Data* data = nullptr;
        std::string_view templateName = "game.mustache";
        if (const std::optional<std::size_t> b = boxAt(model, k)) {
            const Tree below{model, "../", shapes_};
            data = &box_.refill(below, *b);
            file.name = model.games[model.boxes[*b].game].page->file;
        } else {
            page = otherPageAt(model, shapes_, k);
            data = &page->data;
            templateName = page->templateName;
            file.name = page->file;
        }
        file.bytes.clear();
        for (std::size_t v = 0; v < views_.size(); ++v) {
            if (views_[v].first != templateName) continue;
            // The engine hands the page over a line at a time.
            file.bytes.reserve(rooms_[v]);
            templates::render(views_[v].second, *data, file.bytes);
            rooms_[v] = std::max(rooms_[v], file.bytes.size());
        }
    }

  private:
    Views views_;
    std::array<std::size_t, templateNames.size()> rooms_{};
    Shapes shapes_;
    BoxTree box_;
};

#if QUILLORN_SITE_THREADS
// Holds back every signal in the calling thread while it lives: the threads it
// starts meanwhile take none, so that a signal asking the program to end
// comes to the thread that writes, and breaks off a write that waits (into a
// FIFO with no reader) as it does without threads.
class SignalsHeld {
  public:
    SignalsHeld() {
#if !defined(_WIN32)
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
#endif
    }
    ~SignalsHeld() {
#if !defined(_WIN32)
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
#endif
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
#if !defined(_WIN32)
    sigset_t previous_;
#endif
};

// The pages made by worker threads, each its own PageMaker, and handed to
// write in order by the calling thread: at most a few pages a worker made
// ahead of the write, so that the pages of 10,000 games are never held at
// once; where the front-end makes the pages itself as they are made (handed),
// any number go ahead, since it holds no page's bytes. The bytes are those
// of one thread's: every page is a pure function of the model and its
// template.
// False, with nothing written, when not one worker could be started.
bool makeInTurns(const SiteModel& model, const Views& views, std::size_t workers,
                 const std::function<void(const BookFile&)>& write, const SitePageMade& handed) {
    const std::size_t count = pageCount(model);
    const std::size_t holding = 4 * workers;  // the most pages held with their bytes
    // Pages the front-end made itself hold only their names: any number may
    // go ahead (a long page, the results of every week, keeps no worker
    // waiting, and the pages after it are all made meanwhile).
    const std::size_t ahead = handed ? count : holding;
    std::vector<std::optional<BookFile>> made(ahead);  // page k in made[k % ahead]
    std::vector<char> withBytes(ahead);                // whether made[k % ahead] holds them
    // The buffers of the pages written, for the next pages to be made in, so
    // that no page's buffer is made anew.
    std::vector<std::string> spare;
    std::mutex mutex;
    std::condition_variable madeOne, wroteOne;
    std::size_t next = 0;      // the next page a worker takes
    std::size_t written = 0;   // the pages handed to write
    std::size_t held = 0;      // the pages made, not yet written, with their bytes
    std::size_t idle = 0;      // workers waiting for room
    bool writerWaits = false;  // the calling thread waits for page written
    const auto room = [&] { return next < written + ahead && held < holding; };
    // Each side wakes the other only when it waits: a wake is a system call.
    auto work = [&] {
        PageMaker maker(views);
        std::unique_lock lock(mutex);
        while (true) {
            if (next < count && !room()) {
                ++idle;
                wroteOne.wait(lock, [&] { return next >= count || room(); });
                --idle;
            }
            if (next >= count) return;
            const std::size_t k = next++;
            BookFile file;
            if (!spare.empty()) {
                file.bytes = std::move(spare.back());
                spare.pop_back();
            }
            lock.unlock();
            maker.make(model, k, file);
            const bool taken = handed && handed(k, file);
            lock.lock();
            if (taken) {
                spare.push_back(std::move(file.bytes));
                file.bytes = std::string();
            } else {
                ++held;
            }
            withBytes[k % ahead] = !taken;
            made[k % ahead] = std::move(file);
            if (writerWaits && k == written) madeOne.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    {
        const SignalsHeld held;
        for (std::size_t w = 0; w < workers; ++w) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // as many as the system gives
            }
        }
    }
    if (threads.empty()) return false;
    // The workers ended once every page is taken: at the end, or when write
    // throws (no page is taken after that).
    auto end = [&] {
        {
            const std::lock_guard lock(mutex);
            next = count;
        }
        wroteOne.notify_all();
        for (std::thread& thread : threads) thread.join();
    };
    try {
        for (std::size_t k = 0; k < count; ++k) {
            std::unique_lock lock(mutex);
            writerWaits = true;
            madeOne.wait(lock, [&] { return made[k % ahead].has_value(); });
            writerWaits = false;
            BookFile file = std::move(*made[k % ahead]);
            made[k % ahead].reset();
            ++written;
            if (withBytes[k % ahead]) --held;
            const bool wake = idle > 0;
            lock.unlock();
            if (wake) wroteOne.notify_one();
            write(file);
            lock.lock();
            if (file.bytes.capacity() > 0) spare.push_back(std::move(file.bytes));
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    return true;
}
#endif

// The site's copies of the teams' logos.
void forEachLogo(const SiteModel& model, const std::function<void(const BookFile&)>& write) {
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
    Views views;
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

std::size_t siteThreads() {
#if QUILLORN_SITE_THREADS
    // The calling thread writes while the others make pages, and with a
    // front-end that makes the files as they are made (SitePageMade), the
    // others make the files too: one for each processor, up to sixteen.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
#else
    return 1;
#endif
}

void renderSite(const SiteModel& model, SiteTemplates& templates,
                const std::function<void(const BookFile&)>& write, std::size_t threads,
                const SitePageMade& made) {
    const Views& views = templates.parsed_->views;
#if QUILLORN_SITE_THREADS
    // A handful of pages is not worth a thread.
    const std::size_t workers = pageCount(model) < 16 || threads < 2 ? 0 : threads - 1;
    if (workers > 0 && makeInTurns(model, views, workers, write, made)) {
        write({"style.css", templates.parsed_->style});
        forEachLogo(model, write);
        return;
    }
#else
    (void)threads;
#endif
    PageMaker maker(views);
    BookFile file;
    for (std::size_t k = 0; k < pageCount(model); ++k) {
        maker.make(model, k, file);
        if (made && made(k, file)) file.bytes.clear();
        write(file);
    }
    write({"style.css", templates.parsed_->style});
    forEachLogo(model, write);
}

std::vector<std::string> siteFileNames(const SiteModel& model) {
    // As pageAt makes them, then the style sheet and the logos.
    std::vector<std::string> names{"index.html", "weeks.html"};
    for (const SiteTeam& team : model.teams) names.push_back(team.page.file);
    for (const SiteBoxSource& box : model.boxes) names.push_back(model.games[box.game].page->file);
    names.push_back("leaders.html");
    names.push_back("style.css");
    for (const SiteLogoFile& logo : model.logos) names.push_back(logo.file);
    return names;
}

Result<std::vector<BookFile>> renderSite(const SiteModel& model, std::span<const BookFile> own) {
    Result<SiteTemplates> templates = SiteTemplates::parse(own);
    if (!templates) return templates.failure();
    std::vector<BookFile> files;
    renderSite(model, *templates, [&](const BookFile& file) { files.push_back(file); });
    return files;
}

}  // namespace quillorn::season
