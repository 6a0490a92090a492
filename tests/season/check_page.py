#!/usr/bin/env python3
"""Checks the season page as a browser rendered it (its DOM, from
chromium --dump-dom) against the season's standings.csv.

    check_page.py DOM_FILE STANDINGS_CSV GAMES

The standings table must list every team of standings.csv in its order; each
team's chart must have one mark (g.game) per game the team played, in
game-number order; the marks of all charts together are two per game (one in
each team's chart); the page must say how many games it counts.
"""
import sys
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.standings = []  # data-team of each row of table#standings
        self.charts = {}  # team -> game numbers of its marks
        self.summary = ""
        self.in_standings = False
        self.in_summary = False
        self.chart = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "table" and a.get("id") == "standings":
            self.in_standings = True
        elif tag == "tr" and self.in_standings and "data-team" in a:
            self.standings.append(a["data-team"])
        elif tag == "figure" and "chart" in a.get("class", "").split():
            self.chart = a["data-team"]
            self.charts[self.chart] = []
        elif tag == "g" and self.chart is not None and "game" in a.get("class", "").split():
            self.charts[self.chart].append(int(a["data-game"]))
        elif tag == "p" and a.get("id") == "summary":
            self.in_summary = True

    def handle_endtag(self, tag):
        if tag == "table":
            self.in_standings = False
        elif tag == "figure":
            self.chart = None
        elif tag == "p":
            self.in_summary = False

    def handle_data(self, data):
        if self.in_summary:
            self.summary += data


def main():
    dom, standings_csv, games = sys.argv[1], sys.argv[2], int(sys.argv[3])
    page = Page()
    page.feed(open(dom, encoding="utf-8").read())
    rows = open(standings_csv, newline="").read().split("\r\n")[1:-1]
    expected = [r.split(",")[0] for r in rows]
    played = {r.split(",")[0]: int(r.split(",")[1]) for r in rows}
    problems = []
    if page.standings != expected:
        problems.append(f"standings table lists {page.standings}, not {expected}")
    if sorted(page.charts) != sorted(expected):
        problems.append(f"charts for {sorted(page.charts)}, not {sorted(expected)}")
    for team, marks in page.charts.items():
        if len(marks) != played.get(team, -1):
            problems.append(f"{team}'s chart has {len(marks)} marks for {played.get(team)} games")
        if marks != sorted(marks):
            problems.append(f"{team}'s marks are not in game-number order: {marks}")
    total = sum(len(m) for m in page.charts.values())
    if total != 2 * games:
        problems.append(f"{total} marks in all, not two for each of {games} games")
    if not page.summary.startswith(f"{games} games counted"):
        problems.append(f"the summary says {page.summary!r}")
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"page: {len(expected)} teams in order, {total} chart marks for {games} games")


main()
