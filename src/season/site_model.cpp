/*
 * Turns a counted season, the sheets kept of its games and an optional league into the model the
 * site's pages are written from. makeSiteModel fixes the order of the teams first; games,
 * schedules, standings and the playoff picture then refer to teams, and schedules and weeks to
 * games, by index into the model's lists. That is why its steps depend on their order: teams
 * before games, games before weeks and schedules. siteBox later makes one game's box score from
 * the finished model and the sheet it points to, so the sheets must still be alive then.
 */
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
        // Without the cast a byte of 0x80 or more could be negative, and the shift below would
        // index outside hex.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            href += c;
        } else {
            // The high half of the byte comes first: "#" is 0x23 and becomes "%23".
            href += '%';
            href += hex[u >> 4];
            href += hex[u & 0xF];
        }
    }
    return href;
}

SiteLink linkTo(std::string file) {
    // Made before file is moved into the link, which would leave nothing dependable to encode.
    std::string href = hrefOf(file);
    return {std::move(file), std::move(href)};
}

std::string columnNameOf(std::span<const ColumnLabel> labels, int column) {
    // The first label given for the column wins; a column without one keeps its built-in name.
    for (const ColumnLabel& label : labels) {
        if (label.column == column) return label.label;
    }
    return std::string(columnName(column));
}

std::string recordText(int wins, int losses, int ties) {
    std::string text = std::to_string(wins) + "-" + std::to_string(losses);
    // Ties show only when there are some: "10-6", but "10-5-1".
    if (ties > 0) text += "-" + std::to_string(ties);
    return text;
}

// A win percentage as leagues print it: ".750", "1.000".
std::string percentageText(const TeamSeason& team) {
    // No games means no percentage, and the division below would be by zero.
    if (team.games == 0) return "";
    // Thousandths in whole numbers, a tie counting as half a win, rounded half up by adding half
    // the divisor. Two wins in 3 games give (4000 + 3) / 6 = 667; a win and a tie in 2 games give
    // (2000 + 1000 + 2) / 4 = 750.
    const long long milli =
        (2000LL * team.wins + 1000LL * team.ties + team.games) / (2LL * team.games);
    char text[16];
    // The format below would print a full thousand as ".1000".
    if (milli >= 1000) return "1.000";
    // The padding keeps the place value: 1 win in 20 games is 50 and prints ".050", not ".50".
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
        // Keeps the order of named, so values added column by column line up with the table's
        // headings.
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
    // One page for each team, in the order of season.teams: callers index this list by season
    // index, not by place in the standings.
    std::vector<SiteLink> pages;
    std::vector<std::string> taken;
    for (const TeamSeason& team : season.teams) {
        std::string stem = safeFileName(team.name);
        std::string file = "teams/" + stem + ".html";
        // Each candidate is checked against every name given so far, so a stem that already ends
        // in "~2" is not handed out twice. Three teams with the stem "AB" get AB.html, AB~2.html
        // and AB~3.html.
        for (int n = 2; std::find(taken.begin(), taken.end(), file) != taken.end(); ++n)
            file = "teams/" + stem + "~" + std::to_string(n) + ".html";
        taken.push_back(file);
        pages.push_back(linkTo(file));
    }
    return pages;
}

// The stem of a team's page ("NYG" of "teams/NYG.html"): its logo's name too.
std::string pageStem(const SiteLink& page) {
    constexpr std::string_view folder = "teams/", ending = ".html";
    // Counts on a name made by teamPages. A "~2" stays in the stem, so logos are kept apart just
    // as the pages are.
    return page.file.substr(folder.size(), page.file.size() - folder.size() - ending.size());
}

std::string gameFile(int number, std::string_view team1, std::string_view team2) {
    char digits[8];
    // Two digits at least, so game 7 of NYG and DAL goes into safeFileName as "07_NYG-DAL" and
    // sorts before game 10.
    std::snprintf(digits, sizeof digits, "%02d", number);
    return "games/" +
           safeFileName(std::string(digits) + "_" + std::string(team1) + "-" + std::string(team2)) +
           ".html";
}

}  // namespace

// Builds the whole model in one pass over the season, each part using the indexes set up by the
// parts before it. The model keeps pointers to the league and into sheets, so both must outlive
// it. Without a league, names fall back to abbreviations and slot labels, and the divisions, the
// picture and the games to play stay empty.
SiteModel makeSiteModel(const Season& season, const GameSheets& sheets,
                        const SiteOptions& options) {
    SiteModel model;
    const League* league = options.league;
    model.title = options.title;
    // The league's name stands in only while the title is still the default one; a title set by
    // the user is kept.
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
        // Falls back to the abbreviation both when the league does not list the team and when its
        // entry has no name.
        const LeagueTeam* entry = league ? leagueTeam(*league, abbreviation) : nullptr;
        return entry && !entry->name.empty() ? entry->name : abbreviation;
    };
    auto slotPlayer = [&](const std::string& team, int slot) {
        const std::string_view name = league ? playerName(*league, team, slot) : std::string_view{};
        return name.empty() ? std::string(slotLabels[static_cast<std::size_t>(slot)])
                            : std::string(name);
    };

    // The league's part: its book (divisions, marks, the picture, the games to play).
    std::optional<LeagueBook> book;
    // book is set exactly when league is, so the later blocks under "if (book)" may use *league
    // without a test of their own.
    if (league) {
        ColumnNames names;
        // ColumnNames counts from the first statistics column, so column 3 is entry 0.
        for (const ColumnLabel& label : labels)
            names[static_cast<std::size_t>(label.column - firstStatColumn)] = label.label;
        book = makeLeagueBook(season, *league, names);
    }

    const std::vector<SiteLink> pages = teamPages(season);
    // The standings as the book's: with a league, in its order, each team's
    // rank its place in its division (as standings.csv's division_rank).
    const std::vector<std::size_t> order = book ? leagueTeamOrder(*book) : standingsOrder(season);
    // Indexed by season index; 0 means the league's standings gave the team no rank.
    std::vector<int> divisionRank(season.teams.size(), 0);
    if (book) {
        // The league's book can list teams that have no games in the season; their seasonTeam is
        // out of range and is passed over.
        for (const LeagueStanding& standing : book->standings)
            if (const std::size_t index = book->seasonTeam[standing.team];
                index < season.teams.size())
                divisionRank[index] = standing.divisionRank;
    }
    std::vector<std::size_t> placeOf(season.teams.size(), 0);  // season index to model index
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TeamSeason& team = season.teams[order[i]];
        // The two numberings meet here: with order {2, 0, 1}, season team 2 is model team 0, team
        // 0 is 1 and team 1 is 2. Whatever refers to model.teams below has to go through placeOf.
        placeOf[order[i]] = i;
        SiteTeam site;
        site.abbreviation = team.name;
        site.name = teamName(team.name);
        site.page = pages[order[i]];
        // Without a division rank the team's place in the whole standings is its rank, counted
        // from 1.
        site.rank = divisionRank[order[i]] > 0 ? divisionRank[order[i]] : static_cast<int>(i + 1);
        site.games = team.games;
        site.wins = team.wins;
        site.losses = team.losses;
        site.ties = team.ties;
        site.percentage = percentageText(team);
        site.pointsFor = team.pointsFor;
        site.pointsAgainst = team.pointsAgainst;
        const long long diff = team.pointsFor - team.pointsAgainst;
        // Only a positive difference needs a sign added: to_string writes the minus itself, and 0
        // stays "0".
        site.difference = (diff > 0 ? "+" : "") + std::to_string(diff);
        site.record = recordText(team.wins, team.losses, team.ties);
        // A color that colorProblem objects to is dropped without failing the site.
        if (const LeagueTeam* entry = league ? leagueTeam(*league, team.name) : nullptr;
            entry && colorProblem(entry->color).empty())
            site.color = entry->color;
        model.teams.push_back(std::move(site));
    }
    // The logos of the teams that have a page, each copied under its page's name.
    for (const SiteLogo& logo : options.logos) {
        const auto index = season.teamIndex.find(logo.team);
        // A logo of a team that has played no counted game has no page to stand on and is left
        // out.
        if (index == season.teamIndex.end()) continue;
        SiteTeam& team = model.teams[placeOf[index->second]];
        // Only the first logo given for a team is taken, so no file name is used twice for it.
        if (!team.logo.empty()) continue;
        SiteLink file = linkTo("logos/" + pageStem(team.page) + logo.extension);
        // The page gets the encoded href and the file list the plain name: the two differ when the
        // stem holds a byte that hrefOf encodes.
        team.logo = std::move(file.href);
        model.logos.push_back({std::move(file.file), logo.bytes});
    }
    // A team of the league's book as a game to play or the picture names it.
    auto teamRef = [&](std::size_t t) {
        SiteTeamRef ref{book->table.names[t], teamName(book->table.names[t]), std::nullopt};
        // A team with no games in the season keeps an empty team: it has a name to show but no
        // entry in model.teams.
        if (book->seasonTeam[t] < season.teams.size()) ref.team = placeOf[book->seasonTeam[t]];
        return ref;
    };

    // The games: every one with counted rows, in key order (game number, then names).
    std::vector<std::uint64_t> keys;
    for (const auto& [key, record] : season.games) {
        if (!record.refused && (record.teamAdded || record.playerAdded)) keys.push_back(key);
    }
    // The grouping into weeks below compares each game with the one before, so games of one number
    // must stand together.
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
        // at() throws for an unknown name, so both teams of a counted game must be in teamIndex,
        // even when only player rows were counted.
        game.team1Page = pages[season.teamIndex.at(id.team1)];
        game.team2Page = pages[season.teamIndex.at(id.team2)];
        game.places = {placeOf[season.teamIndex.at(id.team1)],
                       placeOf[season.teamIndex.at(id.team2)]};
        // The two scores are set together or not at all; later code tests points1 alone and then
        // reads both. A game known only by its player rows has neither.
        if (record.teamAdded) {
            game.points1 = record.score1;
            game.points2 = record.score2;
        }
        game.entered = record.entered;
        if (record.entered && league) game.note = std::string(enteredNote(*league, id));
        const auto sheet = sheets.games.find(key);
        // A game without a kept sheet is still listed, but has no page and no box score.
        if (sheet != sheets.games.end()) {
            game.page = linkTo(gameFile(id.game, id.team1, id.team2));
            // An entered result's box score shows no periods: they are not its score.
            model.boxes.push_back({model.games.size(), &sheet->second,
                                   record.teamAdded && !record.entered && sheet->second.hasTeam,
                                   record.playerAdded && sheet->second.hasPlayer});
        }
        // Added after its box, which took model.games.size() as the index this game gets here; the
        // other way round, each box would point to the next game.
        model.games.push_back(std::move(game));
    }
    for (std::size_t g = 0; g < model.games.size(); ++g) {
        const int number = model.games[g].number;
        // A new week starts whenever the number changes. Games numbered 1, 1, 2 make two weeks,
        // holding games 0 and 1, and game 2.
        if (model.weeks.empty() || model.weeks.back().number != number)
            model.weeks.push_back({number, {}, {}});
        model.weeks.back().games.push_back(g);
        // Only games with a score move this on, so it stays empty while no team rows were counted.
        if (model.games[g].points1)
            model.throughWeek = std::max(model.throughWeek.value_or(0), number);
    }
    // The schedule's games still to play, each under its week (a game of
    // which only player rows were counted is shown once, as counted).
    if (book) {
        for (const ScheduledGame& g : book->toPlay) {
            const SiteToPlay game{g.week, {teamRef(g.team1), teamRef(g.team2)}};
            // Tried with the teams both ways round below, because the key depends on their order
            // and the rows may name them in the other one.
            const auto counted = [&](const std::string& a, const std::string& b) {
                const auto it = season.games.find(gameKey(g.week, a, b));
                return it != season.games.end() && !it->second.refused &&
                       (it->second.teamAdded || it->second.playerAdded);
            };
            const std::string& team1 = game.teams[0].abbreviation;
            const std::string& team2 = game.teams[1].abbreviation;
            const bool shown = counted(team1, team2) || counted(team2, team1);
            if (shown) continue;
            // Finds the first week not before this one. Inserting there keeps the weeks in
            // ascending order, which the next search needs, and fills in weeks that have no
            // counted game yet.
            auto week =
                std::lower_bound(model.weeks.begin(), model.weeks.end(), game.week,
                                 [](const SiteWeek& w, int number) { return w.number < number; });
            if (week == model.weeks.end() || week->number != game.week)
                week = model.weeks.insert(week, SiteWeek{game.week, {}, {}});
            // The index is taken before the game is added, so it is the place the game gets on the
            // next line.
            week->toPlay.push_back(model.toPlay.size());
            model.toPlay.push_back(game);
        }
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
                // Seen from this team's side: a 20-17 game is "W" in team 1's list and "L" in team
                // 2's. Without points the result stays empty.
                entry.result = own > other ? "W" : own < other ? "L" : "T";
            }
            model.schedules[placeOf[season.teamIndex.at(team)]].push_back(entry);
        }
    }
    for (std::size_t g = 0; g < model.toPlay.size(); ++g) {
        for (int t = 0; t < 2; ++t) {
            const std::optional<std::size_t> team =
                model.toPlay[g].teams[static_cast<std::size_t>(t)].team;
            // The flag at the end says that g counts in model.toPlay and not in model.games. A
            // team without an entry in the model has no schedule to add to.
            if (team) model.schedules[*team].push_back({g, t == 1, "", true});
        }
    }
    // Each schedule in week order, a week's counted game before its game to play.
    for (std::vector<SiteScheduleGame>& schedule : model.schedules) {
        auto week = [&](const SiteScheduleGame& e) {
            // The entry's index means a different list for each kind, so the flag has to be asked
            // first.
            return e.toPlay ? model.toPlay[e.game].week : model.games[e.game].number;
        };
        // Counted games were added before those to play, and a stable sort keeps them so within a
        // week; a plain sort could swap them.
        std::stable_sort(schedule.begin(), schedule.end(),
                         [&](const SiteScheduleGame& a, const SiteScheduleGame& b) {
                             return week(a) < week(b);
                         });
    }
    // Runs in standings order, so teamTables shares its index with model.teams; a team with no
    // lines still gets its empty entry.
    for (const std::size_t index : order) {
        const TeamSeason& team = season.teams[index];
        std::vector<SiteTable> tables;
        for (const KindInfo& kind : quillorn::slotKinds) {
            SiteTable table{std::string(kind.name), true, kindColumns(kind, model.columns), {}};
            for (int s = firstSlotOf(kind.kind); s <= lastSlotOf(kind.kind); ++s) {
                const SlotTotals& totals = team.slots[static_cast<std::size_t>(s)];
                // A slot with no counted game gets no line, and a kind left without lines gets no
                // table.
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
        // A season index, not a place in model.teams: it is used on season.teams and pages.
        std::size_t team;
        int slot;
    };
    // Makes the leaders of one column down to rank best, from every team's slots.
    auto board = [&](int column, int best) {
        std::vector<Entry> entries;
        for (const std::size_t index : order) {
            const TeamSeason& team = season.teams[index];
            for (int s = 0; s < slotCount; ++s) {
                const SlotTotals& totals = team.slots[static_cast<std::size_t>(s)];
                const long long total =
                    totals.sums[static_cast<std::size_t>(column - firstStatColumn)];
                // Only slots whose rows fill the column can enter, and only with a total above
                // zero, so a board may come out short or empty.
                if (totals.games > 0 && isFilledColumn(s, column) && total > 0)
                    entries.push_back({total, index, s});
            }
        }
        // Being stable, it leaves equal totals in standings order, and within a team in slot
        // order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.total > b.total; });
        SiteBoard made{{column, columnNameOf(labels, column)}, {}};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Totals of 90, 80, 80 and 70 get ranks 1, 2, 2 and 4: a tie repeats the rank above
            // it, and the next rank counts everyone before it.
            const int rank = i > 0 && entries[i].total == entries[i - 1].total
                                 ? made.leaders.back().rank
                                 : static_cast<int>(i + 1);
            // The limit is on the rank, not on the number of lines: with best 2, the totals 90, 80
            // and 80 all stay.
            if (rank > best) break;
            const TeamSeason& team = season.teams[entries[i].team];
            const std::string slot(slotLabels[static_cast<std::size_t>(entries[i].slot)]);
            made.leaders.push_back(
                {rank, team.name, slot, playerOf(team.name, slot), pages[entries[i].team],
                 team.slots[static_cast<std::size_t>(entries[i].slot)].games, entries[i].total});
        }
        return made;
    };
    // Empty boards are kept, so a column's board is always at its number less firstStatColumn.
    for (int c = firstStatColumn; c <= lastStatColumn; ++c) model.boards.push_back(board(c, 10));
    if (book) {
        int conference = -2, division = -2;
        // Indexed by the league book's teams, as the picture's seeds are, and set before teams
        // without games are skipped, so a seed can show its mark either way.
        std::vector<std::string> marks(book->table.names.size());
        for (const LeagueStanding& standing : book->standings) {
            if (const char letter = markLetter(standing.mark))
                marks[standing.team] = std::string(1, letter);
            const std::size_t index = book->seasonTeam[standing.team];
            if (index >= season.teams.size()) continue;  // a league's team with no game
            SiteTeam& team = model.teams[placeOf[index]];
            const TeamPlace& place = book->table.places[standing.team];
            const TeamPlaceNames placeName = placeNames(*league, place);
            team.conference = std::string(placeName.conference);
            team.division = std::string(placeName.division);
            team.mark = marks[standing.team];
            team.streak = standing.streak;
            team.lastFive = standing.lastFive;
            // Without conferences the teams still got their mark and streak above, but there is
            // nothing to group them under.
            if (league->conferences.empty()) continue;
            // Only neighbours in the standings are compared, so a conference or division comes out
            // as one group only if its teams follow each other there.
            if (place.conference != conference || model.conferences.empty()) {
                model.conferences.push_back({team.conference, {}});
                conference = place.conference;
                // Makes the first team of a new conference open a division even when its division
                // number equals the last one's.
                division = -2;
            }
            if (place.division != division || model.conferences.back().divisions.empty()) {
                // A negative division marks a team that belongs to none; such teams are gathered
                // under "Apart".
                model.conferences.back().divisions.push_back(
                    {place.division < 0 ? std::string("Apart") : team.division, {}});
                division = place.division;
            }
            model.conferences.back().divisions.back().teams.push_back(placeOf[index]);
        }
        for (std::size_t c = 0; c < book->picture.size(); ++c) {
            const ConferencePicture& picture = book->picture[c];
            if (picture.seeds.empty()) continue;
            SitePicture made;
            // A picture beyond the league's list of conferences, or of one without a name, is
            // headed "Seeds".
            made.name = c < league->conferences.size() && !league->conferences[c].name.empty()
                            ? league->conferences[c].name
                            : std::string("Seeds");
            for (std::size_t s = 0; s < picture.seeds.size(); ++s) {
                const auto t = static_cast<std::size_t>(picture.seeds[s]);
                // Seeds count from 1, and the first picture.winners of them are flagged: with 4
                // winners, seeds 1 to 4.
                made.seeds.push_back({static_cast<int>(s + 1), teamRef(t),
                                      static_cast<int>(s) < picture.winners, marks[t]});
            }
            model.playoffs.push_back(std::move(made));
        }
        model.hasMarks = book->hasSchedule;
        model.marksExact = book->exactMarks;
    }
    // The headline boards appear in the order listed, each down to rank 5; unlike model.boards, an
    // empty one is left out.
    for (const int c : {7, 18, 9, 20, 21}) {
        SiteBoard top = board(c, 5);
        if (!top.leaders.empty()) model.headline.push_back(std::move(top));
    }
    return model;
}

// Makes the box score of model.boxes[index]; index does not count games, as some have no box. It
// is worked out on request from the kept sheet, leaving the model unchanged.
SiteBox siteBox(const SiteModel& model, std::size_t index) {
    const SiteBoxSource& source = model.boxes[index];
    const GameSheet& kept = *source.sheet;
    const SiteGame& game = model.games[source.game];
    SiteBox box;
    box.game = source.game;
    if (source.hasTeam) {
        for (std::size_t t = 0; t < 2; ++t) {
            // Five score bytes for each team, team 1's first: team 2's third is byte 5 * 1 + 2 =
            // 7.
            for (std::size_t p = 0; p < 5; ++p)
                box.periods[t][p] = periodText(kept.scoreBytes[5 * t + p]);
        }
    }
    box.hasPlayers = source.hasPlayers;
    // Without player rows the tables, totals and injuries stay empty, and the sheet's rows are not
    // read.
    if (!box.hasPlayers) return box;
    // Each kind's columns, worked out once for both teams; every list given
    // its room before it is filled.
    std::array<std::vector<SiteColumn>, quillorn::slotKinds.size()> columnsOf;
    for (std::size_t k = 0; k < columnsOf.size(); ++k)
        columnsOf[k] = kindColumns(quillorn::slotKinds[k], model.columns);
    for (int t = 0; t < 2; ++t) {
        const std::string& team = t == 0 ? game.team1 : game.team2;
        // One sum for every statistics column over all of the team's slots; kinds that share a
        // column add to the same sum.
        std::vector<std::int64_t> totals(statCount, 0);
        box.tables[static_cast<std::size_t>(t)].reserve(quillorn::slotKinds.size());
        for (std::size_t k = 0; k < columnsOf.size(); ++k) {
            const KindInfo& kind = quillorn::slotKinds[k];
            SiteTable table{std::string(kind.name), false, columnsOf[k], {}};
            table.lines.reserve(
                static_cast<std::size_t>(lastSlotOf(kind.kind) - firstSlotOf(kind.kind) + 1));
            for (int s = firstSlotOf(kind.kind); s <= lastSlotOf(kind.kind); ++s) {
                // Team 2's rows follow team 1's 25, so its slot 3 is row 28. The same number picks
                // the row's bit in ended and injured.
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
                    // The ended bit has to be asked as well: in a row without it, -1 or -257 is a
                    // real value. A value past the end shows as an empty cell, which keeps the
                    // columns aligned, and is left out of the sum.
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
        // Every column gets a total, also those that no slot filled, so a column's total is found
        // at its number less firstStatColumn.
        for (const std::int64_t v : totals)
            box.totals[static_cast<std::size_t>(t)].push_back(std::to_string(v));
    }
    return box;
}

}  // namespace quillorn::season
