#!/usr/bin/env python3
"""Checks a site that quillorn-cli season --site wrote, as headless Chromium lays it out.

    check_site_page.py CHROMIUM CHROMEDRIVER PROFILE_DIR SITE_DIR ACCENT HEADING [TEAM]

Every page, loaded from a file URL: no wider than a 1280-pixel screen or a
390-pixel phone (a wide table scrolls in its own box, never the page);
printed (A4 width), no table wider than the page; the league's accent colour
(its own style.css) on every page's header and its own heading on the
index; on a dark screen a dark page; the team named TEAM ("<s>" unless
given) shown as text in the standings, and no script element anywhere;
every image (a team's logo) loaded and shown, and every team colour
(style="--team: ...") shown as the stripe beside it.
"""
import os
import re
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def viewport(driver, width, height=900, media="", scheme="light"):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": width < 500})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"media": media,
                            "features": [{"name": "prefers-color-scheme", "value": scheme}]})


def rgb(colour):
    return tuple(int(float(v)) for v in re.findall(r"[\d.]+", colour)[:3])


def main():
    browser, chromedriver, profile, site, accent, heading = sys.argv[1:7]
    team = sys.argv[7] if len(sys.argv) > 7 else "<s>"
    want = tuple(int(accent[i:i + 2], 16) for i in (1, 3, 5))
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    # --no-sandbox: the tests run as root, where Chromium's sandbox will not start.
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                f"--user-data-dir={profile}", "--window-size=1280,1000"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    pages = sorted(os.path.relpath(os.path.join(d, n), site)
                   for d, _, names in os.walk(site) for n in names if n.endswith(".html"))
    try:
        for page in pages:
            driver.get("file://" + os.path.abspath(os.path.join(site, page)))
            for width in (1280, 390):
                viewport(driver, width)
                wide = driver.execute_script("return document.documentElement.scrollWidth")
                check(wide <= width, f"{page}: {wide} pixels wide in a {width}-pixel window")
            viewport(driver, 1280)
            border = driver.execute_script(
                "return getComputedStyle(document.querySelector('header.site')).borderBottomColor")
            check(rgb(border) == want, f"{page}: the header's colour is {border}, not {accent}")
            check(not driver.find_elements(By.TAG_NAME, "script"), f"{page}: a script element")
            broken = driver.execute_script(
                "return [...document.images].filter(i => !i.complete || i.naturalWidth == 0"
                " || i.getBoundingClientRect().width == 0).map(i => i.src)")
            check(not broken, f"{page}: images not shown: {broken}")
            stripes = driver.execute_script(
                "return [...document.querySelectorAll('[style*=\"--team\"]')].map(e => ["
                "e.style.getPropertyValue('--team').trim(), getComputedStyle(e).borderLeftColor,"
                " getComputedStyle(e).borderLeftWidth])")
            for colour, shown, width in stripes:
                hexes = colour.lstrip("#")
                if len(hexes) == 3:
                    hexes = "".join(c * 2 for c in hexes)
                wanted = tuple(int(hexes[i:i + 2], 16) for i in (0, 2, 4))
                check(rgb(shown) == wanted and float(width[:-2]) >= 3,
                      f"{page}: the colour {colour} shown as a {width} stripe of {shown}")
            viewport(driver, 1280, scheme="dark")
            back = driver.execute_script("return getComputedStyle(document.body).backgroundColor")
            check(sum(rgb(back)) < 150, f"{page}: on a dark screen the page is {back}")
            # Printed on A4 (about 720 CSS pixels within its margins): no table cut.
            viewport(driver, 720, media="print")
            cut = driver.execute_script(
                "return [...document.querySelectorAll('table')].filter("
                "t => t.getBoundingClientRect().right > 720.5).length")
            check(cut == 0, f"{page}: {cut} tables wider than a printed page")
            if page == "index.html":
                viewport(driver, 1280)
                h1 = driver.find_element(By.TAG_NAME, "h1").text
                check(h1.startswith(heading), f"index.html: the heading is {h1!r}")
                names = [b.text for b in driver.find_elements(By.CSS_SELECTOR, "td.name bdi")]
                check(team in names, f"index.html: the team {team} is not shown as text: {names}")
    finally:
        driver.quit()
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"site: {len(pages)} pages laid out in Chromium at 1280 and 390 pixels, dark and printed")


main()
