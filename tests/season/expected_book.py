#!/usr/bin/env python3
"""The season book's three CSV files worked out from the rows of its games.

    expected_book.py OUT_DIR FILE...

Each FILE is one game's player file or team file (as quillorn-gen prints
them), each game's rows given once. Written on its own, from the rows'
columns alone, to check quillorn-cli season against. The scores of columns
17 and 18 are the byte's "%X" text, which the game keeps in binary-coded
decimal: the points are the decimal number the text shows.
"""
import sys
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
    standings = {}  # team -> [games, wins, losses, ties, for, against]
    slots = {}  # (team, slot) -> [games, sums 3..30, injured]
    games = []  # (game, team 1, points 1, team 2, points 2)
    for name in sys.argv[2:]:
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
                    games.append((int(f[1]), f[0], points(f[16]), f[21], points(f[17])))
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
        lines.append(",".join(str(v) for v in g))
    (out / "games.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))


main()
