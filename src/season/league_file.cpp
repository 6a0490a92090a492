/*
 * Turns the text of a TOML league file into a League, or into a Failure that names the line and
 * column of the first thing wrong. parseLeague checks the text for UTF-8, encodes it as plain
 * ASCII for toml++, parses it and lets a Reader walk the tables. Names and values are decoded as
 * they are read, and places are turned back to the original text just before they are shown.
 * Reader goes from the whole file down to single values, and each step returns false once a
 * refusal is recorded. The colour and logo checks are plain functions on text, which Reader uses
 * too.
 */
#include "season/league_file.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "input/read_only_file.h"
#include "output/utf8.h"

// Both must be defined before toml++ is included. Without exceptions, toml::parse returns a
// parse_result that holds either the table or the error, which parseLeague tests.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace quillorn::season {
namespace {

// toml++ 3.3 must not see a byte of 0x80 or more: its test of non-ASCII
// whitespace, which it runs on the characters of any token it reads (a bad
// one too), reaches a point it takes for unreachable on many characters
// (U+00A1 to U+0499, U+2D6E to U+3167, U+FB36 to U+FEFE), where the program
// may then do anything. It is handed the text with each such byte, and each
// "~", written "~HH" (the byte in hex), and every text read from it is
// turned back; the places it names are turned back too.
std::string encoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // "é", the bytes C3 A9, becomes "~C3~A9". The "~" is encoded as well, to "~7E", or a "~41"
        // written in the file would come back as "A". Line ends are left alone, so line numbers
        // stay the same.
        if (b >= 0x80 || c == '~') {
            out += '~';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes encoded: "~C3~A9" gives the two bytes of "é" again. A "~" without two hex digits after it
// is kept as it is, which matters for parser messages that quote only the "~" of an encoded byte.
// The digits must be upper case, as encoded writes them.
std::string decoded(std::string_view text) {
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 2 < text.size() && digit(text[i + 1]) >= 0 &&
            digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The place in text of the character that begins at column (in the encoded
// text's bytes) of line; and the first place where text is no UTF-8.
toml::source_position originalPlace(std::string_view text, toml::source_position at) {
    // Lines agree in both texts, so the line is found by counting line ends; only the column has
    // to be worked out again.
    std::size_t i = 0;
    for (toml::source_index line = 1; line < at.line && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    toml::source_position place{at.line, 1};
    std::size_t column = 1;
    // Walks the line by characters, adding up the columns each takes once encoded. In "é = 1" the
    // "é" takes columns 1 to 6, so encoded column 4 is character 1 and encoded column 7, the
    // space, is character 2. A place past the end of the line stops just behind its last
    // character.
    while (i < text.size() && text[i] != '\n') {
        const std::size_t n = std::max<std::size_t>(utf8Length(text, i), 1);
        std::size_t width = 0;
        for (std::size_t k = 0; k < n; ++k)
            width += static_cast<unsigned char>(text[i + k]) >= 0x80 || text[i + k] == '~' ? 3 : 1;
        if (at.column < column + width) break;
        column += width;
        ++place.column;
        i += n;
    }
    return place;
}

// The character of text at a place.
std::string_view characterAt(std::string_view text, toml::source_position at) {
    std::size_t i = 0;
    for (toml::source_index line = 1; line < at.line && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    for (toml::source_index column = 1; column < at.column && i < text.size(); ++column)
        i += std::max<std::size_t>(utf8Length(text, i), 1);
    return i < text.size() ? text.substr(i, std::max<std::size_t>(utf8Length(text, i), 1))
                           : std::string_view("~");
}

// A length of 0 from utf8Length means that no valid character begins there. Columns count
// characters, not bytes, as in originalPlace, so both kinds of error are placed alike.
std::optional<toml::source_position> notUtf8(std::string_view text) {
    toml::source_position at{1, 1};
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0) return at;
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
        i += n;
    }
    return std::nullopt;
}

// The first refusal met, by where it is in the file.
struct Refusal {
    toml::source_position at{};
    std::string why;
};

// "text" (built by appending, which GCC 12 does not misread as an overlap).
std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text);
    q += '"';
    return q;
}

// The start of a message. The place must already be one in the original text.
std::string where(const toml::source_position& at) {
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": ";
}

// Walks the parsed document; the first refusal stops it.
class Reader {
  public:
    // Set whenever a method of this class returns false or a null array: parseLeague reads it
    // without a test, so a new check must fail through refuse. Its place is still one in the
    // encoded text.
    std::optional<Refusal> refusal;

    // Returns false so that a check can record its reason and fail in one statement. An earlier
    // refusal is kept.
    bool refuse(const toml::source_region& region, std::string why) {
        if (!refusal) refusal = Refusal{region.begin, std::move(why)};
        return false;
    }

    // Each key of table must be one of known.
    bool onlyKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                  std::string_view of) {
        // Keys are compared as encoded, which is enough because the known ones are ASCII without a
        // "~". An unknown key is refused rather than skipped, so a misspelt one is reported with
        // the list of those allowed; it is decoded for the message.
        for (auto&& [key, node] : table) {
            if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
                std::string list;
                for (const std::string_view k : known) {
                    if (!list.empty()) list += ", ";
                    list += k;
                }
                return refuse(key.source(), quoted(decoded(key.str())) + " is no key of " +
                                                std::string(of) + " (known: " + list + ")");
            }
            (void)node;
        }
        return true;
    }

    // Reads a string and decodes it; an empty one passes, which is why names that must be there go
    // through nonEmptyText.
    bool text(const toml::node& node, std::string_view what, std::string& out) {
        const auto* value = node.as_string();
        if (!value) return refuse(node.source(), std::string(what) + " is to be a string");
        out = decoded(value->get());
        // A TOML string can hold line breaks and tabs, by escapes or over several lines; both are
        // refused here. The cast keeps the bytes of non-ASCII characters, negative where char is
        // signed, from counting as below 0x20.
        for (const char c : out) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return refuse(node.source(), std::string(what) + " holds a control character");
        }
        return true;
    }

    bool nonEmptyText(const toml::node& node, std::string_view what, std::string& out) {
        if (!text(node, what, out)) return false;
        if (out.empty()) return refuse(node.source(), std::string(what) + " is empty");
        return true;
    }

    bool integer(const toml::node& node, std::string_view what, std::int64_t low, std::int64_t high,
                 int& out) {
        const auto* value = node.as_integer();
        if (!value) return refuse(node.source(), std::string(what) + " is to be a whole number");
        // The range is tested on the 64-bit value, before the cast; the callers' limits go no
        // higher than 1000, so the int loses nothing.
        const std::int64_t v = value->get();
        if (v < low || v > high)
            return refuse(node.source(), std::string(what) + " is to be " + std::to_string(low) +
                                             " to " + std::to_string(high) + ", not " +
                                             std::to_string(v));
        out = static_cast<int>(v);
        return true;
    }

    // A team's abbreviation as the game shows it: one to three bytes.
    bool abbreviation(const toml::node& node, std::string_view what, std::string& out) {
        if (!nonEmptyText(node, what, out)) return false;
        // Counted in bytes after decoding: a letter of two bytes in UTF-8 counts as two, but not
        // as the six characters of its encoded form.
        if (out.size() > 3)
            return refuse(node.source(), std::string(what) + " " + quoted(out) +
                                             " is longer than the game's abbreviations "
                                             "(three letters at most)");
        return true;
    }

    // A null result means that the refusal is already recorded; the caller has only to return
    // false.
    const toml::array* array(const toml::node& node, std::string_view what) {
        const auto* a = node.as_array();
        if (!a) refuse(node.source(), std::string(what) + " is to be an array");
        return a;
    }

    // [[name]] entries: an array of tables.
    const toml::array* tables(const toml::node& node, std::string_view what) {
        // Testing every entry here lets the callers dereference as_table() on each without a check
        // of their own.
        const auto* a = node.as_array();
        if (!a || !a->is_array_of_tables()) {
            refuse(node.source(), std::string(what) + " is to be an array of tables ([[" +
                                      std::string(what) + "]])");
            return nullptr;
        }
        return a;
    }

    // A pair of abbreviations, told apart.
    bool pair(const toml::node& node, std::string_view what, std::array<std::string, 2>& out) {
        const toml::array* a = array(node, what);
        if (!a) return false;
        // The count is tested first, so that both get calls below find an element.
        if (a->size() != 2)
            return refuse(node.source(), std::string(what) + " is to name two teams");
        for (std::size_t i = 0; i < 2; ++i)
            if (!abbreviation(*a->get(i), "a team", out[i])) return false;
        if (out[0] == out[1])
            return refuse(node.source(), std::string(what) + " names " + out[0] + " twice");
        return true;
    }

    // divisionOf is shared by all the divisions of the file and maps each team to the name of its
    // division, so a team can be placed once in the whole league. league uses the same map later
    // to check the results.
    bool division(const toml::table& table, LeagueDivision& out,
                  std::map<std::string, std::string>& divisionOf) {
        if (!onlyKeys(table, {"name", "teams"}, "a division")) return false;
        // The name is read before the teams, as it is stored with each of them for the message.
        if (const toml::node* n = table.get("name"); n && !text(*n, "a division's name", out.name))
            return false;
        const toml::node* teams = table.get("teams");
        if (!teams) return true;
        const toml::array* a = array(*teams, "a division's teams");
        if (!a) return false;
        for (const toml::node& t : *a) {
            std::string team;
            if (!abbreviation(t, "a team", team)) return false;
            // emplace leaves an existing entry alone, so it->second is still the first division's
            // name: a team in "East" and then "West" is refused as "in two divisions (East and
            // West)".
            const auto [it, added] = divisionOf.emplace(team, out.name);
            if (!added)
                return refuse(t.source(), team + " is in two divisions (" +
                                              (it->second.empty() ? "unnamed" : it->second) +
                                              " and " + (out.name.empty() ? "unnamed" : out.name) +
                                              ")");
            out.teams.push_back(std::move(team));
        }
        return true;
    }

    bool divisions(const toml::node& node, std::vector<LeagueDivision>& out,
                   std::map<std::string, std::string>& divisionOf) {
        const toml::array* a = tables(node, "division");
        if (!a) return false;
        for (const toml::node& d : *a) {
            // Entries are filled in place. What a refusal leaves half read goes no further,
            // because parseLeague then returns the Failure and not the League.
            out.emplace_back();
            if (!division(*d.as_table(), out.back(), divisionOf)) return false;
        }
        return true;
    }

    // The abbreviation comes decoded and checked for length from league; every key of the table
    // itself may be left out.
    bool team(std::string_view abbreviation, const toml::node& node, LeagueTeam& out) {
        out.abbreviation = std::string(abbreviation);
        const toml::table* table = node.as_table();
        if (!table) return refuse(node.source(), "teams." + out.abbreviation + " is to be a table");
        if (!onlyKeys(*table, {"name", "players", "color", "logo"}, "a team")) return false;
        if (const toml::node* n = table->get("name"); n && !text(*n, "the team's name", out.name))
            return false;
        if (const toml::node* c = table->get("color")) {
            if (!text(*c, "the team's color", out.color)) return false;
            if (const std::string why = colorProblem(out.color); !why.empty())
                return refuse(c->source(), "the team's color " + quoted(out.color) + " " + why);
        }
        if (const toml::node* l = table->get("logo")) {
            if (!text(*l, "the team's logo", out.logo)) return false;
            // Only the wording of the path is judged; no logo is opened here.
            if (const std::string why = logoPathProblem(out.logo); !why.empty())
                return refuse(l->source(), "the team's logo " + quoted(out.logo) + " " + why);
        }
        if (const toml::node* p = table->get("players")) {
            const toml::table* players = p->as_table();
            if (!players)
                return refuse(p->source(), "players is to be a table of slots (QB1 = \"...\")");
            for (auto&& [key, name] : *players) {
                // The place of the label in slotLabels is the index into players, the same slot
                // number that playerName takes. Slots not named stay empty.
                const auto slot = std::find(slotLabels.begin(), slotLabels.end(), key.str());
                if (slot == slotLabels.end())
                    return refuse(key.source(),
                                  quoted(decoded(key.str())) + " is no roster slot (QB1 to P)");
                const auto index = static_cast<std::size_t>(slot - slotLabels.begin());
                if (!nonEmptyText(name, "a player's name", out.players[index])) return false;
            }
        }
        return true;
    }

    // The region at stands for the whole table, for the one refusal that has no value to point at:
    // a missing number. numbers holds the weeks read so far and is shared by all of them.
    bool week(const toml::table& table, LeagueWeek& out, const toml::source_region& at,
              std::set<int>& numbers) {
        if (!onlyKeys(table, {"number", "games"}, "a week")) return false;
        const toml::node* number = table.get("number");
        if (!number) return refuse(at, "a week has no number");
        if (!integer(*number, "a week's number", 1, 99, out.number)) return false;
        if (!numbers.insert(out.number).second)
            return refuse(number->source(),
                          "week " + std::to_string(out.number) + " is given twice");
        const toml::node* games = table.get("games");
        // A week may have a number and no games.
        if (!games) return true;
        const toml::array* a = array(*games, "a week's games");
        if (!a) return false;
        // A team plays at most once a week. pair has told the two teams of one game apart, so what
        // is caught here is a team in two games of the same week.
        std::set<std::string> playing;
        for (const toml::node& g : *a) {
            std::array<std::string, 2> teams;
            if (!pair(g, "a game", teams)) return false;
            for (const std::string& t : teams) {
                if (!playing.insert(t).second)
                    return refuse(g.source(),
                                  "week " + std::to_string(out.number) + " names " + t + " twice");
            }
            out.games.push_back(std::move(teams));
        }
        return true;
    }

    // Week, teams and points are required, the note is not. The week is checked for its range
    // only, not against the weeks of the schedule.
    bool result(const toml::table& table, LeagueResult& out, const toml::source_region& at) {
        if (!onlyKeys(table, {"week", "teams", "points", "note"}, "a result")) return false;
        const toml::node* week = table.get("week");
        const toml::node* teams = table.get("teams");
        const toml::node* points = table.get("points");
        if (!week || !teams || !points)
            return refuse(at, "a result is to give its week, teams and points");
        if (!integer(*week, "a result's week", 1, 99, out.week)) return false;
        if (!pair(*teams, "a result's teams", out.teams)) return false;
        const toml::array* p = array(*points, "a result's points");
        if (!p) return false;
        if (p->size() != 2) return refuse(points->source(), "a result's points are two numbers");
        for (std::size_t i = 0; i < 2; ++i)
            if (!integer(*p->get(i), "a result's points", 0, 99, out.points[i])) return false;
        if (const toml::node* n = table.get("note"); n && !text(*n, "a result's note", out.note))
            return false;
        return true;
    }

    bool labels(const toml::table& table, std::array<std::string, statCount>& out) {
        for (auto&& [key, node] : table) {
            // TOML keys are text, so the column number is read digit by digit: "22" gives 2, then
            // 22. A sign or a letter makes it -1, which the range test refuses.
            const std::string k = decoded(key.str());
            int column = 0;
            for (const char c : k) {
                // The limit stops a long row of digits before it can overflow: "99999" is at 9999
                // when its last digit is reached, and is given up there.
                if (c < '0' || c > '9' || column > 1000) {
                    column = -1;
                    break;
                }
                column = column * 10 + (c - '0');
            }
            if (k.empty() || column < firstStatColumn || column > lastStatColumn)
                return refuse(key.source(), quoted(k) + " is no statistics column (3 to 30)");
            if (!nonEmptyText(node, "the label of column " + std::to_string(column),
                              out[static_cast<std::size_t>(column - firstStatColumn)]))
                return false;
        }
        return true;
    }

    // Reads the sections in a fixed order, whatever their order in the file: the conferences and
    // divisions come before playoff_teams and the results, which are checked against them.
    bool league(const toml::table& root, League& out) {
        if (!onlyKeys(root,
                      {"name", "season", "playoff_teams", "teams", "conference", "division",
                       "labels", "week", "result"},
                      "a league file"))
            return false;
        if (const toml::node* n = root.get("name"); n && !text(*n, "name", out.name)) return false;
        // The season may be a number or a string, and is kept as text either way; a string goes
        // through the usual checks.
        if (const toml::node* s = root.get("season")) {
            if (const auto* year = s->as_integer())
                out.season = std::to_string(year->get());
            else if (!text(*s, "season", out.season))
                return false;
        }
        if (const toml::node* t = root.get("teams")) {
            const toml::table* teams = t->as_table();
            if (!teams) return refuse(t->source(), "teams is to be a table ([teams.NYG])");
            for (auto&& [key, node] : *teams) {
                // The key is decoded before it is measured, so the limit is on the letters' own
                // bytes and not on the longer encoded form.
                const std::string k = decoded(key.str());
                if (k.empty() || k.size() > 3)
                    return refuse(key.source(), quoted(k) +
                                                    " is no team abbreviation (one to three "
                                                    "letters)");
                out.teams.emplace_back();
                if (!team(k, node, out.teams.back())) return false;
            }
        }
        std::map<std::string, std::string> divisionOf;
        const toml::node* conferences = root.get("conference");
        const toml::node* topDivisions = root.get("division");
        // Divisions at the top level would belong to no conference, so a file gives one form or
        // the other.
        if (conferences && topDivisions)
            return refuse(topDivisions->source(),
                          "[[division]] at the top level and [[conference]] cannot both be given "
                          "(put the divisions in their conferences)");
        if (conferences) {
            const toml::array* a = tables(*conferences, "conference");
            if (!a) return false;
            for (const toml::node& c : *a) {
                const toml::table& table = *c.as_table();
                out.conferences.emplace_back();
                LeagueConference& conference = out.conferences.back();
                if (!onlyKeys(table, {"name", "division"}, "a conference")) return false;
                if (const toml::node* n = table.get("name");
                    n && !text(*n, "a conference's name", conference.name))
                    return false;
                if (const toml::node* d = table.get("division");
                    d && !divisions(*d, conference.divisions, divisionOf))
                    return false;
            }
        } else if (topDivisions) {
            // Top-level divisions go into a single unnamed conference, so the code that uses a
            // League has only one form to handle.
            out.conferences.emplace_back();
            if (!divisions(*topDivisions, out.conferences.back().divisions, divisionOf))
                return false;
        }
        if (const toml::node* p = root.get("playoff_teams")) {
            if (!integer(*p, "playoff_teams", 1, 1000, out.playoffTeams)) return false;
            // The number holds for each conference by itself: 7 is refused if one conference has 6
            // teams, however many another has. Without conferences there is nothing to compare it
            // with, and only the range applies.
            for (const LeagueConference& conference : out.conferences) {
                std::size_t size = 0;
                for (const LeagueDivision& d : conference.divisions) size += d.teams.size();
                if (static_cast<std::size_t>(out.playoffTeams) > size)
                    return refuse(p->source(),
                                  "playoff_teams is " + std::to_string(out.playoffTeams) +
                                      ", more than the " + std::to_string(size) + " teams of " +
                                      (conference.name.empty() ? std::string("the league")
                                                               : "conference " + conference.name));
            }
        }
        if (const toml::node* l = root.get("labels")) {
            const toml::table* table = l->as_table();
            if (!table) return refuse(l->source(), "labels is to be a table ([labels])");
            if (!labels(*table, out.labels)) return false;
        }
        if (const toml::node* w = root.get("week")) {
            const toml::array* a = tables(*w, "week");
            if (!a) return false;
            std::set<int> numbers;
            for (const toml::node& node : *a) {
                out.weeks.emplace_back();
                if (!week(*node.as_table(), out.weeks.back(), node.source(), numbers)) return false;
            }
            // The file may give its weeks in any order; sorted here, they make the book's games to
            // play come in week order. No two are equal, as week refuses a repeated number.
            std::sort(out.weeks.begin(), out.weeks.end(),
                      [](const LeagueWeek& a, const LeagueWeek& b) { return a.number < b.number; });
        }
        if (const toml::node* r = root.get("result")) {
            const toml::array* a = tables(*r, "result");
            if (!a) return false;
            for (const toml::node& node : *a) {
                out.results.emplace_back();
                if (!result(*node.as_table(), out.results.back(), node.source())) return false;
                // Without any team in a division there is no list to hold the names against, and a
                // result may name any team.
                if (divisionOf.empty()) continue;
                // result has just returned true, so the teams are known to be there.
                const toml::node& teams = *node.as_table()->get("teams");
                for (const std::string& t : out.results.back().teams) {
                    if (!divisionOf.count(t))
                        return refuse(teams.source(),
                                      "a result names " + t + ", which is in no division");
                }
            }
        }
        return true;
    }
};

}  // namespace

// Returns what is wrong, worded to follow the quoted value, or an empty string if nothing is.
// "#039" has length 4 and three hex digits after the "#", so it passes; "#03" fails by its length.
std::string colorProblem(std::string_view color) {
    // The length test comes first because substr(1) throws on an empty text.
    const bool digits = color.size() > 1 && color.substr(1).find_first_not_of(
                                                "0123456789abcdefABCDEF") == std::string_view::npos;
    if (color.empty() || color[0] != '#' || !digits || (color.size() != 4 && color.size() != 7))
        return "is no CSS hex colour (\"#\" and 3 or 6 hexadecimal digits: \"#039\", "
               "\"#003594\")";
    return {};
}

// Like colorProblem, returns the rest of a sentence or nothing. The tests go by the text alone and
// do not ask whether the file exists.
std::string logoPathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return "is to be a path with \"/\" between its folders, without a drive or a "
               "backslash";
    if (path.front() == '/') return "is to be relative to the league file's folder";
    // Takes the parts between slashes one at a time. "logos//a.png" has an empty second part and
    // is refused; the loop runs on to at == path.size() so that "logos/" is found to end in an
    // empty part too.
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return "is to name a file inside the league file's folder (no empty, \".\" or "
                   "\"..\" part)";
        at = end + 1;
    }
    if (logoKind(path).empty()) return "is to be a .png or .svg file";
    return {};
}

// Gives the ending in lower case, so "A.PNG" is ".png"; any other ending gives an empty view. The
// result points to a literal, not into path, and may outlive it.
std::string_view logoKind(std::string_view path) {
    for (const std::string_view ending : {std::string_view(".png"), std::string_view(".svg")}) {
        // Something has to stand before the ending; this also keeps the subtraction below from
        // wrapping around.
        if (path.size() <= ending.size()) continue;
        const std::string_view tail = path.substr(path.size() - ending.size());
        if (std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
            }))
            return ending;
    }
    return {};
}

Result<League> parseLeague(std::string_view text, std::string_view path) {
    // This has to come before the encoding: toml++ sees only ASCII afterwards and could not notice
    // bytes that are no UTF-8.
    if (const std::optional<toml::source_position> at = notUtf8(text))
        return Failure{Failure::Kind::Damaged, std::string(path),
                       where(*at) + "the file is not UTF-8 text, as TOML is", std::nullopt};
    const std::string ascii = encoded(text);
    const toml::parse_result parsed = toml::parse(ascii, path);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        // The parser's place counts encoded columns; it is turned back before it is shown or used
        // to look up the character.
        const toml::source_position at = originalPlace(text, error.source().begin);
        std::string why = decoded(error.description());
        // toml++ names the character it saw: the first byte of its "~HH".
        if (const std::size_t saw = why.find("'~'"); saw != std::string::npos)
            why.replace(saw + 1, 1, characterAt(text, at));
        return Failure{Failure::Kind::Damaged, std::string(path), where(at) + why, std::nullopt};
    }
    League league;
    Reader reader;
    // Refusals carry encoded places as well, turned back here in one spot for all the checks of
    // Reader.
    if (!reader.league(parsed.table(), league))
        return Failure{Failure::Kind::Damaged, std::string(path),
                       where(originalPlace(text, reader.refusal->at)) + reader.refusal->why,
                       std::nullopt};
    return league;
}

// A file that cannot be read fails with the reader's own failure; path is also passed on for
// parseLeague to name in its messages.
Result<League> readLeagueFile(const std::string& path) {
    const Result<std::string> text = readSmallText(path, largestLeagueFile, leagueTooLarge);
    if (!text) return text.failure();
    return parseLeague(*text, path);
}

// Compares the abbreviation exactly, case included, and gives null for a team without an entry.
// The pointer leads into league.teams and holds only while that list stays as it is.
const LeagueTeam* leagueTeam(const League& league, std::string_view abbreviation) {
    for (const LeagueTeam& team : league.teams)
        if (team.abbreviation == abbreviation) return &team;
    return nullptr;
}

}  // namespace quillorn::season
