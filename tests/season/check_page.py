#!/usr/bin/env python3
"""Checks the season page as headless Chromium lays it out.

    check_page.py CHROMIUM CHROMEDRIVER PROFILE_DIR PAGE STANDINGS_CSV GAMES_CSV INPUTS TITLE

Against the season's own standings.csv and games.csv: the title; the
sections; the standings in order, fitting a 390-pixel phone; the result of
every game with its winner marked; one chart per team with a mark per game
in game-number order, every chart drawn on one scale; the season totals, one
table per kind of slot, none wider than a 1200-pixel screen or a printed
page, headings kept with what follows them in print; on a phone, each
totals table wider than the screen with its slot column fixed and a hint
that it scrolls; printed on A4 (the PDF's outline read for the page of each
heading), the standings and results on the first page and the totals
beginning a page of their own; on a dark screen a dark page with no light
box, on paper never; the labels; the inputs by base name, and their count;
no raw bidirectional control in the text.
"""
import base64
import math
import re
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def csv_rows(path):
    return [r.split(",") for r in open(path, newline="", encoding="latin-1").read().split("\r\n")[1:-1]]


def main():
    browser, chromedriver, profile, page, standings_csv, games_csv, inputs, title = sys.argv[1:]
    standings = csv_rows(standings_csv)
    games = csv_rows(games_csv)
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    # --no-sandbox: the tests run as root, where Chromium's sandbox will not start.
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                f"--user-data-dir={profile}", "--window-size=1280,1000"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    try:
        run(driver, page, standings, games, int(inputs), title)
    finally:
        driver.quit()
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"page: {len(standings)} teams, {len(games)} results, laid out and read in Chromium")


def viewport(driver, width, height=900, media="", scheme="light"):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": width < 500})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"media": media,
                            "features": [{"name": "prefers-color-scheme", "value": scheme}]})


def printed(driver):
    """The page printed on A4 as Chromium prints it: its page count, the pages'
    height, and each heading of its outline as (text, page from 0, height of its
    top on the page, in points from the bottom)."""
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    pdf = driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69,
                                                     "generateDocumentOutline": True})
    text = base64.b64decode(pdf["data"]).decode("latin-1")
    objects = {int(m.group(1)): m.group(2)
               for m in re.finditer(r"(?s)(\d+) 0 obj\s*(.*?)endobj", text)}
    root = next(b for b in objects.values() if re.search(r"/Type\s*/Catalog", b))
    pages = []

    def walk(n):
        body = objects[n]
        if re.search(r"/Type\s*/Pages", body):
            for kid in re.findall(r"(\d+) 0 R", re.search(r"/Kids\s*\[([^\]]*)\]", body).group(1)):
                walk(int(kid))
        else:
            pages.append(n)

    walk(int(re.search(r"/Pages (\d+) 0 R", root).group(1)))
    height = float(re.search(r"/MediaBox\s*\[[^\]]*?([\d.]+)\s*\]", objects[pages[0]]).group(1))

    def string(s):
        if s.startswith("<"):
            raw = bytes.fromhex(s[1:-1])
            return raw[2:].decode("utf-16-be") if raw[:2] == b"\xfe\xff" else raw.decode("latin-1")
        return re.sub(r"\\([()\\])", r"\1", s[1:-1]).encode("latin-1").decode("utf-8", "replace")

    headings = []
    for body in objects.values():
        m = re.search(r"/Title\s*(\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f]*>)\s*/Dest\s*\[(\d+) 0 R /XYZ "
                      r"[-\d.]+ ([-\d.]+)", body)
        if m:
            headings.append((string(m.group(1)), pages.index(int(m.group(2))), float(m.group(3))))
    return len(pages), height, headings


def luminance(colour):
    """The relative luminance of a computed CSS colour, or None where it is transparent."""
    parts = [float(v) for v in re.findall(r"[\d.]+", colour)]
    if len(parts) < 3 or (len(parts) > 3 and parts[3] == 0):
        return None
    linear = [c / 255 / 12.92 if c <= 10.31 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in parts[:3]]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def js(driver, script):
    return driver.execute_script(script)


def run(driver, page, standings, games, inputs, title):
    driver.get("file://" + page)
    viewport(driver, 1200)
    check(driver.title == title, f"the title is {driver.title!r}")
    h1 = driver.find_element(By.TAG_NAME, "h1").text
    check(h1 == title, f"the heading is {h1!r}")
    for section in ("standings", "results", "charts", "totals"):
        check(len(driver.find_elements(By.CSS_SELECTOR, f"section#{section}")) == 1,
              f"no section #{section}")

    # The standings, in the order of standings.csv, with the win percentage.
    rows = driver.find_elements(By.CSS_SELECTOR, "#standings tbody tr")
    names = [r.get_attribute("data-team") for r in rows]
    check(names == [s[0] for s in standings], f"standings list {names}")
    heads = [h.text for h in driver.find_elements(By.CSS_SELECTOR, "#standings thead th")]
    check(heads == ["Team", "GP", "W", "L", "T", "Pct", "PF", "PA", "Diff"], f"standings heads {heads}")
    for r, s in zip(rows, standings):
        cells = [c.text for c in r.find_elements(By.CSS_SELECTOR, "th, td")]
        g, w, t = int(s[1]), int(s[2]), int(s[4])
        pct = f"{(2 * w + t) / (2 * g):.3f}".lstrip("0") if g else "\u2013"
        check(cells[1:6] == [s[1], s[2], s[3], s[4], pct], f"standings row {cells} for {s}")

    # Every game's result, winner marked.
    results = driver.find_elements(By.CSS_SELECTOR, "#results tbody tr")
    check(len(results) == len(games), f"{len(results)} results for {len(games)} games")
    for r, g in zip(results, games):
        cells = r.find_elements(By.TAG_NAME, "td")
        texts = [c.text.replace(" \u2713", "").strip() for c in cells]
        check(texts == g, f"result {texts}, not {g}")
        won = [("won" in (c.get_attribute("class") or "").split()) for c in cells]
        p1, p2 = int(g[2]), int(g[4])
        expected = [False, p1 > p2, p1 > p2, p2 > p1, p2 > p1]
        check(won == expected, f"game {g}: winner marked {won}")

    # One chart per team, a mark per game in game-number order, one scale.
    played = {s[0]: int(s[1]) for s in standings}
    figures = driver.find_elements(By.CSS_SELECTOR, "#charts figure.chart")
    check(sorted(f.get_attribute("data-team") for f in figures) == sorted(played),
          "not one chart per team")
    total = 0
    scales = set()
    for f in figures:
        team = f.get_attribute("data-team")
        marks = [int(m) for m in (f.get_attribute("data-games") or "").split()]
        total += len(marks)
        check(len(marks) == played.get(team), f"{team}'s chart has {len(marks)} marks")
        check(marks == sorted(marks), f"{team}'s marks are out of order: {marks}")
        svg = f.find_element(By.TAG_NAME, "svg")
        # Drawn at its own size: a bar as wide and a point as tall in every chart.
        drawn = js(driver, "const s = arguments[0]; const r = s.getBoundingClientRect();"
                   "return [r.width / s.viewBox.baseVal.width, r.height / s.viewBox.baseVal.height];"
                   .replace("arguments[0]", f"document.querySelector('figure.chart[data-team=\"{team}\"] svg')"))
        scales.add((round(drawn[0], 3), round(drawn[1], 3), f.get_attribute("data-scale")))
    check(total == 2 * len(games), f"{total} chart marks for {len(games)} games")
    check(len(scales) == 1 and next(iter(scales))[:2] == (1.0, 1.0), f"chart scales {scales}")

    # Season totals: one table per kind of slot; labels named; nothing wider than the screen.
    teams = driver.find_elements(By.CSS_SELECTOR, "#totals section.team")
    check(len(teams) == len(standings), f"{len(teams)} teams' totals")
    for t in teams:
        kinds = [tb.get_attribute("data-kind") for tb in t.find_elements(By.CSS_SELECTOR, "table.totals")]
        check(kinds == ["0", "1", "2", "3", "4"], f"totals tables {kinds}")
    labels = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#totals thead th.label")]
    for label in ("Pass attempts", "Passing yards", "Yards from scrimmage (all plays)", "Field goals"):
        check(label in labels, f"no column labelled {label!r}")
    widest = js(driver, "return Math.max(...[...document.querySelectorAll('table')].map(t => t.getBoundingClientRect().width))")
    check(widest <= 1200, f"a table {widest} pixels wide on a 1200-pixel screen")
    scrolls = js(driver, "return [...document.querySelectorAll('#totals .scroll')].filter(d => d.scrollWidth > d.clientWidth).length")
    check(scrolls == 0, f"{scrolls} totals tables scroll sideways on a 1200-pixel screen")

    # The files by base name, every input counted.
    files = [li.get_attribute("textContent") for li in driver.find_elements(By.CSS_SELECTOR, "#files li")]
    check(len(files) == inputs and all("/" not in f for f in files), f"files listed: {files[:3]}...")
    summary = driver.find_element(By.ID, "summary").text
    check(summary == f"{len(games)} games counted, from {inputs} files.", f"the summary says {summary!r}")
    text = js(driver, "return document.body.textContent")
    check("\u202e" not in text and "<U+202E>" in text, "the right-to-left override is not shown escaped")
    check(all(b.tag_name == "bdi" for b in driver.find_elements(By.CSS_SELECTOR, "#files li > *")),
          "a file name not isolated")

    # A 390-pixel phone: the standings without sideways scrolling.
    viewport(driver, 390, 800)
    over = js(driver, "const d = document.querySelector('#standings .scroll'); return [d.scrollWidth, d.clientWidth]")
    check(over[0] <= over[1], f"the standings are {over[0]} pixels wide in {over[1]} on a phone")
    page_over = js(driver, "return document.documentElement.scrollWidth")
    check(page_over <= 390, f"the page is {page_over} pixels wide on a 390-pixel phone")

    # Each totals table wider than the phone scrolls with its slot column
    # fixed, and its caption says so; one that fits says nothing.
    tables = js(driver, """return [...document.querySelectorAll('#totals .scroll')].map(d => {
        const hint = d.querySelector('caption .hint');
        const shown = hint !== null && getComputedStyle(hint).display !== 'none' &&
                      hint.getBoundingClientRect().width > 0;
        return [d.scrollWidth > d.clientWidth, shown,
                hint === null ? '' : hint.textContent];
    })""")
    wide = [t for t in tables if t[0]]
    check(wide and len(wide) < len(tables),
          f"{len(wide)} of {len(tables)} totals tables scroll on a phone (some, not all, should)")
    check(all(shown == scrolls for scrolls, shown, _ in tables),
          "a totals table's hint does not say whether it scrolls: " +
          str([(scrolls, shown) for scrolls, shown, _ in tables if scrolls != shown][:3]))
    check(all("sideways" in text for _, _, text in tables), "a totals caption without its hint")
    moved = js(driver, """const d = [...document.querySelectorAll('#totals .scroll')]
                              .find(d => d.scrollWidth > d.clientWidth);
        const row = d.querySelector('tbody tr'), head = d.querySelector('thead th');
        d.scrollLeft = 80;
        const by = d.scrollLeft;
        d.scrollLeft = 0;
        const at = e => e.getBoundingClientRect().left;
        const before = [at(row.cells[0]), at(head), at(row.cells[2])];
        d.scrollLeft = by;
        const after = [at(row.cells[0]), at(head), at(row.cells[2])];
        d.scrollLeft = 0;
        return [before, after, at(d), getComputedStyle(row.cells[0]).position, by];""")
    (slot, head, cell), (slot2, head2, cell2), left, position, by = moved
    check(position == "sticky", f"the slot column's position is {position}")
    check(abs(slot2 - left) < 1 and abs(head2 - left) < 1 and abs(slot - left) < 1,
          f"the slot column moved from {slot:.0f} to {slot2:.0f} (its table at {left:.0f}) when scrolled")
    check(by > 20 and abs(cell - cell2 - by) < 1,
          f"a totals cell moved from {cell:.0f} to {cell2:.0f} when scrolled {by}")

    # A dark screen: the page dark, its text light, no light box anywhere in it;
    # printed, light again (no light text on paper).
    viewport(driver, 1200, 900, "", "dark")
    colours = js(driver, """return [getComputedStyle(document.body).backgroundColor,
        getComputedStyle(document.body).color,
        [...document.querySelectorAll('body *')].map(e => [e.tagName + (typeof e.className === 'string' && e.className ? '.' + e.className : ''),
                                                           getComputedStyle(e).backgroundColor])]""")
    back, text, boxes = colours
    check((luminance(back) or 1) < 0.05, f"the dark page's background is {back}")
    check((luminance(text) or 0) > 0.6, f"the dark page's text is {text}")
    light = sorted({f"{tag} {colour}" for tag, colour in boxes if (luminance(colour) or 0) > 0.5})
    check(not light, f"light boxes in the dark page: {light[:4]}")
    svg_text = js(driver, "return getComputedStyle(document.querySelector('svg text')).fill")
    check((luminance(svg_text) or 0) > 0.3, f"the charts' numbers are {svg_text} in the dark page")
    viewport(driver, 718, 1000, "print", "dark")
    ink = js(driver, "return getComputedStyle(document.body).color")
    check((luminance(ink) or 1) < 0.05, f"printed from a dark screen, the text is {ink}")
    viewport(driver, 1200, 900, "", "light")
    back = js(driver, "return getComputedStyle(document.body).backgroundColor")
    check((luminance(back) or 0) > 0.95, f"the light page's background is {back}")

    # Print, on an A4 page's printable width (190 mm at 96 pixels an inch).
    viewport(driver, 718, 1000, "print")
    widest = js(driver, "return Math.max(...[...document.querySelectorAll('#totals table, #standings table, #results table')].map(t => t.getBoundingClientRect().width))")
    check(widest <= 718, f"a table {widest} pixels wide on a printed page 718 wide")
    kept = js(driver, "return [...document.querySelectorAll('h2, h3, caption')].map(h => getComputedStyle(h).breakAfter)")
    check(set(kept) == {"avoid"}, f"headings break after as {set(kept)} in print")
    whole = js(driver, "return [...document.querySelectorAll('#totals section.team, #totals table')].map(e => getComputedStyle(e).breakInside)")
    check(set(whole) == {"avoid"}, f"a team's totals break inside as {set(whole)} in print")
    # The title, the standings and every result on the first page: the
    # overview ends within an A4 page's printable height (277 mm at 96 pixels
    # an inch, Chromium's 10 mm margins).
    bottom = js(driver, "return document.querySelector('.overview').getBoundingClientRect().bottom + window.scrollY")
    check(bottom <= 277 / 25.4 * 96, f"the standings and results end {bottom:.0f} pixels down a printed page")

    # Printed on A4: the first page holds the title, the standings and the
    # results; the totals begin a page of their own, which nothing before
    # them shares; at least two teams' totals to a page.
    count, height, headings = printed(driver)
    page_of = {text: (page, top) for text, page, top in headings}
    for heading in (title, "Standings", "Results"):
        check(page_of.get(heading, (None,))[0] == 0, f"{heading!r} is on printed page {page_of.get(heading)}")
    totals_page, totals_top = page_of.get("Season totals", (None, 0))
    check(totals_page is not None and totals_page >= 1, f"the totals begin on printed page {totals_page}")
    sharing = [text for text, page, top in headings if page == totals_page and top > totals_top]
    check(not sharing and totals_top > height - 72,
          f"the totals begin {height - totals_top:.0f} points down their page, below {sharing}")
    teams_printed = [text for text, page, top in headings if page > totals_page or
                     (page == totals_page and top < totals_top)]
    check(len(teams_printed) == len(standings), f"{len(teams_printed)} teams' totals in the outline")
    most = 1 + (totals_page or 0) + math.ceil(len(standings) / 2)
    check(count <= most, f"{count} printed pages for {len(standings)} teams (at most {most}): {headings}")


main()
