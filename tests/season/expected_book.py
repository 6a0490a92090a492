#!/usr/bin/env python3
"""The season book's two CSV files worked out from the rows of its games.

    expected_book.py OUT_DIR FILE...

Each FILE is one game's player file or team file (as quillorn-gen prints
them), each game's rows given once. Written on its own, from the rows'
columns alone, to check quillorn-cli season against.
"""
import sys
from fractions import Fraction
from pathlib import Path

SLOTS = ["QB1", "QB2", "RB1", "RB2", "RB3", "RB4", "WR1", "WR2", "WR3", "WR4", "TE1", "TE2",
         "DL1", "DL2", "DL3", "LB1", "LB2", "LB3", "LB4", "DB1", "DB2", "DB3", "DB4", "K", "P"]


def word_columns(slot):
    i = SLOTS.index(slot)
    if i < 2:
        return {7, 18}
    if i < 12:
        return {9, 12, 15, 18}
    if i < 23:
        return {23}
    return {30} if slot == "P" else set()


def main():
    out = Path(sys.argv[1])
    standings = {}  # team -> [games, wins, losses, ties, for, against]
    slots = {}  # (team, slot) -> [games, sums 3..30, injured]
    for name in sys.argv[2:]:
        for line in Path(name).read_bytes().decode("latin-1").split("\r\n"):
            f = line.split(",")
            if len(f) == 23:
                s = standings.setdefault(f[0], [0] * 6)
                s[0] += 1
                s[1] += int(f[18])
                s[2] += int(f[19])
                s[3] += int(f[20])
                s[4] += int(f[16], 16)
                s[5] += int(f[17], 16)
            elif len(f) == 33:
                team = f[30]
                slot = f[0][len(team):]
                t = slots.setdefault((team, slot), [0] * 30)
                t[0] += 1
                for column in range(3, 31):
                    v = int(f[column - 1])
                    ended = -257 if column in word_columns(slot) else -1
                    if v != ended:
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
    lines = ["team,slot,games," + ",".join(str(c) for c in range(3, 31)) + ",games_injured"]
    for team in ranked:
        for slot in SLOTS:
            t = slots.get((team, slot), [0] * 30)
            lines.append(",".join([team, slot] + [str(v) for v in t]))
    (out / "players.csv").write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))


main()
