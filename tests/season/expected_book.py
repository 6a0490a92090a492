#!/usr/bin/env python3
"""The season book's CSV files worked out from the rows of its games.

    expected_book.py OUT_DIR [--league LEAGUE.toml] FILE...

Each FILE is one game's player file or team file (as quillorn-gen prints
them), each game's rows given once. Written on its own, from the rows'
columns alone, to check quillorn-cli season against. The scores of columns
17 and 18 are the byte's "%X" text, which the game keeps in binary-coded
decimal: the points are the decimal number the text shows.

With --league, the league's book: its entered results, standings by
division with the tie-breakers, seeds, marks (every outcome of the games
still to play tried), streaks and last fives, and leaders.csv.
"""
import itertools
import sys
import tomllib
from fractions import Fraction
from pathlib import Path

SLOTS = ["QB1", "QB2", "RB1", "RB2", "RB3", "RB4", "WR1", "WR2", "WR3", "WR4", "TE1", "TE2",
         "DL1", "DL2", "DL3", "LB1", "LB2", "LB3", "LB4", "DB1", "DB2", "DB3", "DB4", "K", "P"]


# The usual names of columns 3 to 30 (22 keeps its number).
NAMES = {3: "Pass attempts", 4: "Completions", 5: "Passing TDs", 6: "Interceptions thrown",
         7: "Passing yards", 8: "Receptions", 9: "Receiving yards", 10: "Receiving TDs",
         11: "Kick returns", 12: "Kick return yards", 13: "Kick return TDs", 14: "Punt returns",
         15: "Punt return yards", 16: "Punt return TDs", 17: "Rushing attempts",
         18: "Rushing yards", 19: "Rushing TDs", 20: "Sacks", 21: "Interceptions",
         23: "Interception return yards", 24: "Interception return TDs",
         25: "Extra points tried", 26: "Extra points made", 27: "Field goals tried",
         28: "Field goals made", 29: "Punts", 30: "Punt yards"}


def word_columns(slot):
    i = SLOTS.index(slot)
    if i < 2:
        return {7, 18}
    if i < 12:
        return {9, 12, 15, 18}
    if i < 23:
        return {23}
    return {30} if slot == "P" else set()


def filled_columns(slot):
    i = SLOTS.index(slot)
    if i < 2:
        return set(range(3, 8)) | {17, 18, 19}
    if i < 12:
        return set(range(8, 20))
    if i < 23:
        return set(range(20, 25))
    return set(range(25, 29)) if slot == "K" else {29, 30}


def points(text):
    if not text.isdigit():
        sys.exit(f"a score {text!r} that is no binary-coded decimal")
    return int(text)


def main():
    out = Path(sys.argv[1])
    args = sys.argv[2:]
    league = None
    if args[:1] == ["--league"]:
        league = tomllib.loads(Path(args[1]).read_text("utf-8"))
        args = args[2:]
    standings = {}  # team -> [games, wins, losses, ties, for, against]
    slots = {}  # (team, slot) -> [games, sums 3..30, injured]
    games = []  # (game, team 1, points 1, team 2, points 2)
    for name in args:
        team_rows = 0
        for line in Path(name).read_bytes().decode("latin-1").split("\r\n"):
            f = line.split(",")
            if len(f) == 23:
                s = standings.setdefault(f[0], [0] * 6)
                s[0] += 1
                s[1] += int(f[18])
                s[2] += int(f[19])
                s[3] += int(f[20])
                s[4] += points(f[16])
                s[5] += points(f[17])
                if team_rows % 2 == 0:  # team 1's row, the first of its pair
                    result = 0 if f[18] == "1" else 1 if f[19] == "1" else 2
                    games.append((int(f[1]), f[0], points(f[16]), f[21], points(f[17]), result))
                team_rows += 1
            elif len(f) == 33:
                team = f[30]
                slot = f[0][len(team):]
                t = slots.setdefault((team, slot), [0] * 30)
                t[0] += 1
                values = {c: int(f[c - 1]) for c in filled_columns(slot)}
                # The save state ended in this record: -1 in a byte, -257 in a word.
                cut = any(v == -1 for c, v in values.items() if c not in word_columns(slot))
                for column, v in values.items():
                    ended = -257 if column in word_columns(slot) else -1
                    if not (cut and v == ended):
                        t[column - 2] += v
                t[29] += f[32] == "INJURED"
            else:
                sys.exit(f"{name}: a line of {len(f)} columns")
    teams = set(standings) | {team for team, _ in slots}
    if league is not None:
        return league_book(out, league, games, slots, teams)

    def order(team):
        g, w, l, t, pf, pa = standings.get(team, [0] * 6)
        pct = Fraction(2 * w + t, 2 * g) if g else Fraction(0)
        return (g == 0, -pct, -(pf - pa), team.encode("latin-1"))

    ranked = sorted(teams, key=order)
    lines = ["team,games,wins,losses,ties,points_for,points_against,point_difference"]
    for team in ranked:
        g, w, l, t, pf, pa = standings.get(team, [0] * 6)
        lines.append(",".join([team] + [str(v) for v in (g, w, l, t, pf, pa, pf - pa)]))
    (out / "standings.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))
    lines = ["team,slot,games," + ",".join(NAMES.get(c, str(c)) for c in range(3, 31)) +
             ",games_injured"]
    for team in ranked:
        for slot in SLOTS:
            t = slots.get((team, slot), [0] * 30)
            lines.append(",".join([team, slot] + [str(v) for v in t]))
    (out / "players.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))
    lines = ["game,team_1,points_1,team_2,points_2"]
    for g in sorted(games, key=lambda g: (g[0], g[1].encode("latin-1"), g[3].encode("latin-1"))):
        lines.append(",".join(str(v) for v in g[:5]))
    (out / "games.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))



def league_book(out, league, games, slots, teams):
    """The league's files, from the games (game, team 1, points 1, team 2,
    points 2, team 1's result: 0 won, 1 lost, 2 tied) and the slots' sums."""
    entered = {}  # index into games -> note
    for r in league.get("result", []):
        a, b = r["teams"]
        p, q = r["points"]
        result = 0 if p > q else 1 if p < q else 2
        for i, g in enumerate(games):
            if g[0] == r["week"] and {g[1], g[3]} == {a, b}:
                if g[1] != a:  # kept in the order it was counted
                    a, b, p, q = b, a, q, p
                    result = 0 if p > q else 1 if p < q else 2
                games[i] = (g[0], a, p, b, q, result)
                entered[i] = r.get("note", "")
                break
        else:
            games.append((r["week"], a, p, b, q, result))
            entered[len(games) - 1] = r.get("note", "")
    conferences = league.get("conference", [])
    if "division" in league:
        conferences = [{"name": "", "division": league["division"]}]
    place = {}  # team -> (conference, division index)
    divisions = []  # (conference, name, teams)
    for c, conference in enumerate(conferences):
        for d in conference.get("division", []):
            for t in d.get("teams", []):
                place[t] = (c, len(divisions))
            divisions.append((c, d.get("name", ""), d.get("teams", [])))
    schedule = [(w["number"], a, b) for w in league.get("week", []) for a, b in w.get("games", [])]
    everyone = sorted(teams | set(place) | {t for _, a, b in schedule for t in (a, b)})
    has_games = {t for g in games for t in (g[1], g[3])}

    def records(game_list):
        rec = {t: {"g": 0, "hp": 0, "w": 0, "l": 0, "t": 0, "dg": 0, "dhp": 0, "cg": 0, "chp": 0,
                   "pf": 0, "pa": 0, "vs": {}} for t in everyone}
        for _, a, p, b, q, result in game_list:
            for me, other, pf, pa, res in ((a, b, p, q, result), (b, a, q, p, [1, 0, 2][result])):
                r = rec[me]
                half = [2, 0, 1][res]
                r["g"] += 1
                r["hp"] += half
                r["wlt"[res]] += 1
                r["pf"] += pf
                r["pa"] += pa
                if me in place and other in place:
                    if place[me][1] == place[other][1]:
                        r["dg"] += 1
                        r["dhp"] += half
                    if place[me][0] == place[other][0]:
                        r["cg"] += 1
                        r["chp"] += half
                vs = r["vs"].setdefault(other, [0, 0])
                vs[0] += 1
                vs[1] += half
        return rec

    def pct(hp, g):
        return Fraction(1, 2) if g == 0 else Fraction(hp, 2 * g)

    def rank(group, rec, favour=None):
        def first(t):
            g = rec[t]["g"]
            return (g == 0, -pct(rec[t]["hp"], g) if g else 0)
        out = []
        for _, tied in itertools.groupby(sorted(group, key=first), key=first):
            out += resolve(list(tied), 2, rec, favour)
        return out

    def resolve(group, step, rec, favour):
        if len(group) < 2:
            return group
        for s in range(step, 8):
            if s == 7:
                return sorted(group, key=lambda t: t.encode("latin-1"))
            if s == 2:
                among = {t: [sum(rec[t]["vs"].get(o, [0, 0])[i] for o in group) for i in (0, 1)]
                         for t in group}
                if any(g == 0 for g, _ in among.values()):
                    continue
                key = {t: pct(among[t][1], among[t][0]) for t in group}
            elif s == 3:
                if len({place.get(t, (None, None))[1] for t in group} - {None}) != 1 or \
                        any(t not in place for t in group):
                    continue
                key = {t: pct(rec[t]["dhp"], rec[t]["dg"]) for t in group}
            elif s == 4:
                if len({place.get(t, (None, None))[0] for t in group}) != 1 or \
                        any(t not in place for t in group):
                    continue
                key = {t: pct(rec[t]["chp"], rec[t]["cg"]) for t in group}
            elif s == 5:
                key = {t: rec[t]["pf"] - rec[t]["pa"] for t in group}
                if favour and favour[0] in key:
                    key[favour[0]] = favour[1] * 10 ** 9
            else:
                key = {t: rec[t]["pf"] for t in group}
            levels = sorted(set(key.values()), reverse=True)
            if len(levels) == 1:
                continue
            out = []
            for level in levels:
                out += resolve([t for t in group if key[t] == level], 2, rec, favour)
            return out
        return group

    seeds_per = league.get("playoff_teams", 0)
    conference_teams = [[t for d in divisions if d[0] == c for t in d[2]]
                        for c in range(len(conferences))]
    if not conferences:
        conference_teams = [[t for t in everyone if t in has_games or t in teams]]

    def picture(rec, favour=None):
        winners, seeded = set(), []
        for c, members in enumerate(conference_teams):
            won = [rank(d[2], rec, favour)[0] for d in divisions if d[0] == c and d[2]]
            winners |= set(won)
            won = rank(won, rec, favour)
            others = rank([t for t in members if t not in winners], rec, favour)
            seeds = won[:seeds_per]
            seeds += others[:seeds_per - len(seeds)]
            seeded.append(seeds)
        return winners, seeded

    rec = records(games)
    winners, seeded = picture(rec)
    seed_of = {t: i + 1 for seeds in seeded for i, t in enumerate(seeds)}
    counted = {(g[0], g[1], g[3]) for g in games}
    to_play = [(w, a, b) for w, a, b in schedule
               if (w, a, b) not in counted and (w, b, a) not in counted]
    marks = {}
    if schedule:
        assert len(to_play) <= 16, "more games to play than are tried"
        for t in {t for members in conference_teams for t in members}:
            division, spot, some = True, True, False
            for outcome in itertools.product((0, 1), repeat=len(to_play)):
                played = games + [(w, a, 0, b, 0, o) for (w, a, b), o in zip(to_play, outcome)]
                r = records(played)
                unknown = bool(to_play)
                if division or spot:
                    won, seeds = picture(r, (t, -1) if unknown else None)
                    division = division and t in won
                    spot = spot and any(t in s for s in seeds)
                if not some:
                    _, seeds = picture(r, (t, 1) if unknown else None)
                    some = any(t in s for s in seeds)
                if not division and not spot and some:
                    break
            in_division = t in place
            marks[t] = ("y" if in_division and division else "x" if seeds_per and spot
                        else "e" if seeds_per and not some else "")

    def streak_and_five(team):
        results = []
        for g in sorted(games, key=lambda g: g[0]):
            if team in (g[1], g[3]):
                res = g[5] if g[1] == team else [1, 0, 2][g[5]]
                results.append("WLT"[res])
        if not results:
            return "", ""
        run, last = 0, results[-1]
        while run < len(results) and results[-1 - run] == last:
            run += 1
        five = results[-5:]
        text = f"{five.count('W')}-{five.count('L')}"
        if "T" in five:
            text += f"-{five.count('T')}"
        return f"{last}{run}", text

    # The order: each division by rank, then the teams in none.
    order, rank_of = [], {}
    for d in divisions:
        for i, t in enumerate(rank(d[2], rec)):
            order.append(t)
            rank_of[t] = i + 1
    order += rank([t for t in everyone if t not in rank_of], rec)
    lines = ["team,games,wins,losses,ties,points_for,points_against,point_difference,"
             "conference,division,division_rank,seed,mark,streak,last_5"]
    for t in order:
        r = rec[t]
        c, d = place.get(t, (None, None))
        streak, five = streak_and_five(t)
        lines.append(",".join([t] + [str(v) for v in (r["g"], r["w"], r["l"], r["t"], r["pf"],
                                                     r["pa"], r["pf"] - r["pa"])] +
                              [conferences[c].get("name", "") if c is not None else "",
                               divisions[d][1] if d is not None else "",
                               str(rank_of.get(t, "")), str(seed_of.get(t, "")),
                               marks.get(t, ""), streak, five]))
    (out / "standings.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))

    names = dict(NAMES)
    for column, label in league.get("labels", {}).items():
        names[int(column)] = label
    lines = ["team,slot,games," + ",".join(names.get(c, str(c)) for c in range(3, 31)) +
             ",games_injured"]
    played_order = [t for t in order if t in teams]
    for team in played_order:
        for slot in SLOTS:
            t = slots.get((team, slot), [0] * 30)
            lines.append(",".join([team, slot] + [str(v) for v in t]))
    (out / "players.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))

    lines = ["game,team_1,points_1,team_2,points_2,entered,note"]
    ordered = sorted(range(len(games)), key=lambda i: (games[i][0], games[i][1].encode("latin-1"),
                                                      games[i][3].encode("latin-1")))
    for i in ordered:
        g = games[i]
        lines.append(",".join(str(v) for v in g[:5]) +
                     (",league," + entered[i] if i in entered else ",,"))
    (out / "games.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))

    roster = {t: v.get("players", {}) for t, v in league.get("teams", {}).items()}
    lines = ["column,label,rank,team,slot,player,games,total"]
    for column in sorted(names):
        board = []
        for team in played_order:
            for slot in SLOTS:
                t = slots.get((team, slot))
                if t and t[0] > 0 and column in filled_columns(slot) and t[column - 2] > 0:
                    board.append((team, slot, t[0], t[column - 2]))
        board.sort(key=lambda e: -e[3])  # stable: ties in the standings' order
        for i, (team, slot, g, total) in enumerate(board):
            place_ = 1 + sum(1 for e in board if e[3] > total)
            if place_ > 10:
                break
            lines.append(",".join([str(column), names[column], str(place_), team, slot,
                                   roster.get(team, {}).get(slot, ""), str(g), str(total)]))
    (out / "leaders.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))


main()
