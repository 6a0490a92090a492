#!/usr/bin/python3
"""The page (quillorn.html) driven in Debian's headless Chromium, beside the
native quillorn-cli: what the page offers for a save state must be what
quillorn-cli extract writes for it, byte for byte and name for name, and what
it says must be what the command line says.

    page_test.py --page HTML --cli QUILLORN_CLI --gen QUILLORN_GEN --junit FILE

Every host is unresolvable for the browser, which keeps its profile and its
downloads in this test's own temporary folder. Each file a link offers is
downloaded by clicking the link, as a player does.
"""
import argparse
import base64
import csv
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
import zipfile
import zlib
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

TESTS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS / "web"))
from league_files import small_league, weeks_league  # noqa: E402
ARGS = None  # the command line's paths, set in main


def save_states():
    """Every golden and real save state of the tests (and the files beside the
    real ones, which are no save states), in name order."""
    found = sorted(TESTS.glob("golden/*/*.*"))
    found = [p for p in found if p.suffix not in (".cpp", ".sh")]
    found += sorted(p for p in (TESTS / "input/formats/states").rglob("*") if p.is_file())
    return found


def run_cli(args, cwd):
    return subprocess.run([ARGS.cli, *args], cwd=cwd, capture_output=True, timeout=60)


# Where quillorn-cli advises its options, the page advises its own Emulator
# list and Partial box; the rest of every line is the same.
PAGE_ADVICE = [
    ("choose the emulator with --emulator NAME", "choose the emulator in the Emulator list above"),
    ("choose the emulator with --emulator", "choose the emulator in the Emulator list above"),
    ("--emulator auto (the default) reads it", "auto (the default) in the Emulator list above reads it"),
    ("(without --partial)", "(without Partial)"),
    # The page takes every kind of file together: one with no signature is named as neither.
    (": has no known save-state signature",
     ": not a save state or a player or team file: it has no known save-state signature"),
]


def cli_words(stderr):
    """quillorn-cli's lines on standard error, without its name before each,
    and with the page's advice where the command line advises its options."""
    prefix = "quillorn-cli: "
    lines = []
    for line in stderr.decode("utf-8", "replace").splitlines():
        line = line[len(prefix):] if line.startswith(prefix) else line
        for cli, page in PAGE_ADVICE:
            line = line.replace(cli, page)
        lines.append(line)
    return lines


def cli_extract(path, emulator, partial, out):
    """What quillorn-cli extract writes for one save state given by its name
    in its own folder, and what it says: (files by name, in the order listed,
    failures, warnings)."""
    shutil.rmtree(out, ignore_errors=True)
    args = ["extract", "--emulator", emulator, "--output-dir", str(out), path.name]
    if partial:
        args.insert(1, "--partial")
    done = run_cli(args, path.parent)
    files = []
    for line in done.stdout.splitlines():
        written = Path(os.fsdecode(line))
        # A name is text in a browser: a byte of no UTF-8 character reads U+FFFD there.
        files.append((os.fsencode(written.name).decode("utf-8", "replace"), written.read_bytes()))
    lines = cli_words(done.stderr)
    return (files, [l for l in lines if not l.startswith("warning: ")],
            [l for l in lines if l.startswith("warning: ")])


# What a browser without WebAssembly's vectors answers when the page asks
# whether its vector Adler-32 compiles there (Safari before 16.4, Chrome
# before 91, Firefox before 89): no. Chromium's own switch for them is gone, so
# the check is answered so before the page's script runs; the page asks it of
# no other module.
WITHOUT_VECTORS = "WebAssembly.validate = () => false;"


class Browser:
    """One headless Chromium with the page, its downloads in a folder of its
    own; vectors=False: as a browser without WebAssembly's vectors."""

    def __init__(self, folder, width=1200, vectors=True):
        self.downloads = folder / "downloads"
        self.downloads.mkdir(parents=True)
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for arg in ["--headless=new", "--disable-gpu", "--no-first-run",
                    "--host-resolver-rules=MAP * ~NOTFOUND",
                    f"--user-data-dir={folder / 'profile'}", f"--window-size={width},900"]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox will not start as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        # Downloads go to the test's own folder from the start: Chromium never
        # looks at the user's download folder.
        options.add_experimental_option("prefs", {"download.default_directory": str(self.downloads)})
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        if not vectors:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_VECTORS})
        if width < 500:  # narrower than a desktop window can be: a phone's screen
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.driver.get(Path(ARGS.page).resolve().as_uri())
        self.wait(lambda d: d.execute_script("return document.body.dataset.ready") == "true")

    def quit(self):
        self.driver.quit()

    def wait(self, until, seconds=60):
        WebDriverWait(self.driver, seconds, poll_frequency=0.02).until(until)

    def runs(self):
        return int(self.driver.execute_script("return document.body.dataset.runs || '0'"))

    def after_run(self, act):
        """Does act, then waits until the page has shown what it asked for
        (the last run asked for, as a run asked for while another reads its
        files takes its place)."""
        before = self.runs()
        act()
        self.wait(lambda d: self.runs() > before and self.runs() == int(
            d.execute_script("return document.body.dataset.asked || '0'")))

    def give(self, paths, control="files"):
        """Chooses the paths with a file input, as one selection (the input's
        earlier one taken off it first, as the browser's own chooser does)."""
        element = self.driver.find_element(By.ID, control)
        self.driver.execute_script("arguments[0].value = '';", element)
        self.after_run(lambda: element.send_keys("\n".join(str(p) for p in paths)))

    def choose(self, emulator, partial):
        select = Select(self.driver.find_element(By.ID, "emulator"))
        box = self.driver.find_element(By.ID, "partial")
        if select.first_selected_option.get_attribute("value") != emulator:
            self.after_run(lambda: select.select_by_value(emulator))
        if box.is_selected() != partial:
            self.after_run(box.click)

    def states(self):
        """Each file given: its name, its links (name, element), and its lines."""
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#states > li'), (li) => ({
              source: li.querySelector('.source').textContent,
              links: Array.from(li.querySelectorAll('a'), (a) => [a.download, a]),
              failures: Array.from(li.querySelectorAll('.failure'), (e) => e.textContent),
              warnings: Array.from(li.querySelectorAll('.warning'), (e) => e.textContent)}));""")

    def links(self, selector):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0]), (a) => [a.download, a]);",
            selector)

    def download(self, link):
        """The name and bytes of the file that clicking the link saves."""

        def saved(_):
            files = list(self.downloads.iterdir())
            done = [p for p in files if not p.name.endswith(".crdownload")]
            return done[0] if len(done) == 1 and len(files) == 1 else False

        # Chromium now and then lets one of many downloads in quick succession
        # from a page go unsaved; the link is clicked again then, as a player
        # would. A link that saves nothing twice fails.
        for attempt in range(2):
            for old in self.downloads.iterdir():
                old.unlink()
            self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", link)
            link.click()
            try:
                self.wait(saved, 10 if attempt == 0 else 30)
                break
            except TimeoutException:
                if attempt == 1:
                    state = self.driver.execute_script(
                        "return [arguments[0].download, arguments[0].href.slice(0, 40)];", link)
                    raise AssertionError(
                        f"clicking {state} saved {sorted(p.name for p in self.downloads.iterdir())}")
        path = saved(None)
        return path.name, path.read_bytes()


class PageTest(unittest.TestCase):
    vectors = True  # whether the browser has WebAssembly's vectors

    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="quillorn-page-"))
        cls.browser = Browser(cls.tmp / "wide", vectors=cls.vectors)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.browser.driver.refresh()
        self.browser.wait(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
        # The Adler-32 the page chose: the vector one wherever the browser has vectors.
        self.assertEqual(self.browser.driver.execute_script("return document.body.dataset.adler32"),
                         "vectors" if self.vectors else "plain")
        self.work = Path(tempfile.mkdtemp(dir=self.tmp))

    def check_states_against_cli(self, paths, emulator, partial, label, others=()):
        """Every path's links, names, bytes and lines on the page against
        quillorn-cli's, under one choice (the page showing the files named
        others as well)."""
        shown = {s["source"]: s for s in self.browser.states()}
        self.assertEqual(sorted(shown), sorted([p.name for p in paths] + list(others)), label)
        for path in paths:
            with self.subTest(choice=label, save_state=str(path.relative_to(TESTS) if path.is_relative_to(TESTS) else path.name)):
                files, failures, warnings = cli_extract(path, emulator, partial, self.work / "cli")
                state = shown[path.name]
                self.assertEqual(state["failures"], failures)
                self.assertEqual(state["warnings"], warnings)
                self.assertEqual([name for name, _ in state["links"]], [name for name, _ in files])
                for (name, link), (cli_name, cli_bytes) in zip(state["links"], files):
                    saved_name, saved = self.browser.download(link)
                    self.assertEqual(saved_name, cli_name)
                    self.assertEqual(saved, cli_bytes, f"{name}: not the bytes quillorn-cli writes")

    def test_every_save_state_gives_the_command_lines_files_names_and_words(self):
        paths = save_states()
        self.assertGreaterEqual(len(paths), 28)
        self.browser.give(paths)
        options = self.browser.driver.execute_script(
            "return Array.from(document.querySelectorAll('#emulator option'), (o) => o.value);")
        self.assertEqual(self.browser.driver.execute_script(
            "return document.getElementById('emulator').value;"), "auto")
        help_text = run_cli(["extract", "--help"], self.work).stdout.decode()
        for name in options:
            self.assertIn(name, help_text, "the page offers an --emulator name the command line does not take")
        # Every name, and Partial with each of the three emulators' offsets and auto.
        choices = [(name, False) for name in options]
        choices += [(name, True) for name in ("auto", "nesticle", "nestopia", "virtuanes")]
        for emulator, partial in choices:
            self.browser.choose(emulator, partial)
            self.check_states_against_cli(paths, emulator, partial,
                                          emulator + (" --partial" if partial else ""))

    def test_the_bundled_examples_read_with_the_emulator_left_at_auto(self):
        # A new player's first try: the examples of every emulator dropped at
        # once, nothing chosen, give quillorn-cli's files and book of them.
        examples = sorted(p for p in (TESTS.parent / "examples").iterdir() if p.is_file())
        self.assertGreaterEqual(len(examples), 4)
        self.browser.give(examples)
        self.assertEqual(self.browser.driver.execute_script(
            "return document.getElementById('emulator').value;"), "auto")
        self.check_states_against_cli(examples, "auto", False, "the examples under auto")
        for state in self.browser.states():
            self.assertEqual(state["failures"], [], state["source"])
            self.assertEqual(len(state["links"]), 2, state["source"])
        self.book_against_cli(examples[0].parent, [p.name for p in examples], [], "the examples' book",
                              emulator="auto", frame=False)

    def test_a_damaged_file_and_a_text_file_are_named_with_the_command_lines_words(self):
        real = TESTS / "input/formats/states"
        damaged = self.work / "given" / "cut_game14.fc1"
        damaged.parent.mkdir()
        whole = (real / "fceux-zlib_game14.fc1").read_bytes()
        damaged.write_bytes(whole[: len(whole) // 2])
        flipped = damaged.parent / "flipped.state.auto"
        rzip = bytearray((real / "today/ra-fceumm-rzip.state.auto").read_bytes())
        rzip[40:48] = b"\xff" * 8
        flipped.write_bytes(bytes(rzip))
        text = damaged.parent / "notes.txt"
        text.write_text("Week 3: bring snacks\n")
        good = damaged.parent / "nestopia_game21.nst"
        shutil.copy(real / "nestopia_game21.nst", good)
        paths = [damaged, flipped, text, good]
        self.browser.give(paths)
        shown = {s["source"]: s for s in self.browser.states()}
        for path in (damaged, flipped, text):
            self.assertEqual(shown[path.name]["links"], [], path.name)
            self.assertTrue(shown[path.name]["failures"], path.name)
            self.assertTrue(all(line.startswith(path.name + ": ") for line in shown[path.name]["failures"]))
        self.assertEqual(len(shown[good.name]["links"]), 2, "the rest still works")
        self.check_states_against_cli(paths, "auto", False, "auto")

    def status(self):
        return self.browser.driver.find_element(By.ID, "status").text

    def test_a_file_the_browser_cannot_read_is_named_and_the_rest_are_read(self):
        real = TESTS / "input/formats/states"
        given = self.work / "given"
        given.mkdir()
        good = [given / "nestopia_game21.nst", given / "fceux-zlib_game14.fc1"]
        for path in good:
            shutil.copy(real / path.name, path)
        huge = given / "huge_game30.nst"
        subprocess.run(["truncate", "-s", "2G", str(huge)], check=True)  # sparse: no disk taken
        paths = [good[0], huge, good[1]]
        self.browser.give(paths)
        shown = {s["source"]: s for s in self.browser.states()}
        self.assertEqual(sorted(shown), sorted(p.name for p in paths))
        self.assertEqual(shown[huge.name]["links"], [])
        [failure] = shown[huge.name]["failures"]
        self.assertTrue(failure.startswith(huge.name + ": "), failure)
        self.check_states_against_cli(good, "auto", False, "beside a 2 GB file", [huge.name])
        self.assertTrue(self.status().startswith("3 files given: 2 read as save states, 0 as rows, 1 not read."),
                        self.status())

    def test_a_file_too_large_for_the_modules_memory_is_named_and_the_rest_are_read(self):
        real = TESTS / "input/formats/states"
        given = self.work / "given"
        given.mkdir()
        good = given / "nestopia_game21.nst"
        shutil.copy(real / good.name, good)
        huge = given / "huge_game40.nst"
        huge.write_bytes(b"\0" * 64)
        # The browser hands this one over as nearly 4 GiB (of zeros, never touched), more than
        # the module can ever hold beside itself.
        self.browser.driver.execute_script("""
            const original = Blob.prototype.arrayBuffer;
            Blob.prototype.arrayBuffer = function () {
              return this.name === 'huge_game40.nst' ? Promise.resolve(new ArrayBuffer(4294000000))
                                                     : original.call(this);
            };""")
        # The 4 GB are reserved, not touched; a machine short of memory refuses even that.
        if not self.browser.driver.execute_script("""
                try { new ArrayBuffer(4294000000); return true; } catch (e) { return false; }"""):
            self.skipTest("this machine's browser cannot reserve the 4 GB the test hands over")
        self.browser.give([good, huge])
        shown = {s["source"]: s for s in self.browser.states()}
        if shown[huge.name]["failures"] == [huge.name + ": this browser cannot read it (Array buffer allocation failed)"]:
            self.skipTest("this machine's browser could not reserve the 4 GB the test hands over")
        self.assertEqual(shown[huge.name]["failures"], [huge.name + ": too large for this page's memory"])
        self.check_states_against_cli([good], "auto", False, "beside one too large", [huge.name])
        self.assertTrue(self.status().startswith("2 files given: 1 read as save states, 0 as rows, 1 not read."),
                        self.status())

    def test_every_file_of_every_selection_is_kept_two_of_one_name_both(self):
        real = TESTS / "input/formats/states"
        first, second = self.work / "week1", self.work / "week2"
        first.mkdir()
        second.mkdir()
        shutil.copy(real / "nestopia_game21.nst", first / "game21.nst")
        shutil.copy(real / "nestopia_game21.nst", second / "game21.nst")
        shutil.copy(real / "fceux-zlib_game14.fc1", second / "game14.fc1")
        self.browser.give([first / "game21.nst"])
        self.browser.give([second / "game21.nst", second / "game14.fc1"])
        states = self.browser.states()
        self.assertEqual([s["source"] for s in states], ["game14.fc1", "game21.nst", "game21.nst"])
        self.assertTrue(all(len(s["links"]) == 2 for s in states), states)
        self.assertTrue(self.status().startswith("3 files given: 3 read as save states"), self.status())
        # The second game21.nst's two files are named as the first's: left out of the zip, said in a
        # list under a collapsed heading.
        driver = self.browser.driver
        left = driver.execute_script("""
            const details = document.getElementById('zip-left');
            return {hidden: details.hidden, open: details.open, heading: details.querySelector('summary').textContent,
                    lines: Array.from(details.querySelectorAll('li'), (li) => li.textContent)};""")
        self.assertFalse(left["hidden"])
        self.assertFalse(left["open"])
        self.assertIn("2 files left out", left["heading"])
        names = [name for name, _ in states[1]["links"]]
        self.assertEqual(left["lines"], [f"game21.nst gives {name} as game21.nst does; the zip holds game21.nst's"
                                         for name in names])
        # The first game21.nst's two files and game14.fc1's (these real states' score bytes are
        # not binary-coded decimal, so the book counts neither game and makes no files).
        self.assertIn("every file above (4)", driver.find_element(By.ID, "zip-note").text)
        # A folder chosen names its files by their path in it.
        self.browser.after_run(lambda: driver.find_element(By.ID, "clear").click())
        self.assertEqual(self.browser.states(), [])
        self.browser.give([first], control="folder")
        self.browser.give([second], control="folder")
        self.assertEqual([s["source"] for s in self.browser.states()],
                         ["week1/game21.nst", "week2/game14.fc1", "week2/game21.nst"])

    def test_a_labels_file_is_refused_as_the_command_line_refuses_it_and_the_book_with_it(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(league)],
                       check=True, capture_output=True)
        states = sorted(league.glob("*.st0"))
        self.browser.give(states)
        self.browser.choose("nestopia", False)
        self.assertTrue(self.browser.links("#book-files a"))
        large = self.work / "large.txt"
        large.write_bytes(b"7,Passing yards\n" + b"#" * (1 << 20))
        bad = self.work / "bad.txt"
        bad.write_text("7,Passing yards\nseven,Rushing\n")
        for labels in (large, bad):
            with self.subTest(labels=labels.name):
                done = run_cli(["season", "--emulator", "nestopia", "--output-dir", str(self.work / "out"),
                                "--labels", str(labels), *[p.name for p in states]], league)
                self.assertEqual(done.returncode, 2)
                self.browser.after_run(lambda: self.browser.driver.find_element(By.ID, "labels").send_keys(
                    str(labels)))
                self.assertEqual(self.browser.links("#book-files a"), [], "the book is refused")
                shown = self.browser.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#book-messages li'), (e) => e.textContent);")
                self.assertEqual(shown, [line.replace(str(labels), labels.name) for line in cli_words(done.stderr)])
                self.assertFalse(self.browser.driver.find_element(By.ID, "book").get_attribute("hidden"))

    def test_after_files_are_chosen_the_focus_is_on_a_summary_with_the_book_and_the_zip(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(league)],
                       check=True, capture_output=True)
        self.browser.choose("nestopia", False)
        self.browser.give(sorted(league.glob("*.st0")))
        driver = self.browser.driver
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "status")
        self.assertRegex(self.status(), r"The season book counts \d+ games\.")
        order = driver.execute_script("""
            const at = (e) => e.getBoundingClientRect().top;
            return [at(document.getElementById('status')), at(document.querySelector('#to-book a')),
                    at(document.getElementById('zip')), at(document.getElementById('states'))];""")
        self.assertEqual(order, sorted(order), "status, the book's link, the zip's, then each file")
        self.assertEqual(driver.find_element(By.CSS_SELECTOR, "#to-book a").get_attribute("hash"), "#book")

    def book_against_cli(self, folder, names, extra_args, label, title="Season book",
                         files=("standings.csv", "players.csv", "games.csv", "season.html"),
                         emulator="nestopia", frame=True):
        """The book's links, bytes and messages against quillorn-cli season's
        of the same files given by name in their folder."""
        out = self.work / "cli-book"
        shutil.rmtree(out, ignore_errors=True)
        done = run_cli(["season", "--emulator", emulator, "--output-dir", str(out), *extra_args, *names],
                       folder)
        expected = [Path(os.fsdecode(line)).name for line in done.stdout.splitlines()]
        self.assertEqual(expected, list(files), label)
        links = self.browser.links("#book-files a")
        self.assertEqual([name for name, _ in links], expected, label)
        for name, link in links:
            saved_name, saved = self.browser.download(link)
            self.assertEqual(saved_name, name)
            self.assertEqual(saved, (out / name).read_bytes(), f"{label}: {name} is not quillorn-cli season's")
        shown = self.browser.driver.execute_script(
            "return Array.from(document.querySelectorAll('#book-messages li'), (e) => e.textContent);")
        self.assertEqual(shown, cli_words(done.stderr), label)
        if not frame:
            return
        frame = self.browser.driver.find_element(By.ID, "book-page")
        self.assertEqual(frame.get_attribute("sandbox"), "", "the book's frame runs nothing")
        self.assertEqual(frame.get_attribute("srcdoc").encode(), (out / "season.html").read_bytes())
        self.browser.driver.switch_to.frame(frame)  # shown, not refused by the page's policy
        # The frame's document is made from srcdoc after the page has shown it.
        self.browser.wait(lambda d: d.find_elements(By.TAG_NAME, "h1"))
        heading = self.browser.driver.find_element(By.TAG_NAME, "h1").text
        self.browser.driver.switch_to.default_content()
        self.assertEqual(heading, title, label)

    def test_a_seasons_book_is_quillorn_cli_seasons(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(league)],
                       check=True, capture_output=True)
        states = sorted(league.glob("*.st0"))
        # Two games given as the files extract writes of them, rows the book reads as such,
        # and a file that is neither.
        rows = league / "rows"
        rows.mkdir()
        run_cli(["extract", "--emulator", "nestopia", "--output-dir", str(rows), states[0].name,
                 states[1].name], league)
        for written in sorted(rows.iterdir()):
            shutil.move(str(written), league / ("copy_" + written.name))
        (league / "notes.txt").write_text("bring snacks\n")
        labels = self.work / "labels.txt"
        labels.write_text("7,Passing yards\n18,Rushing yards\n")
        given = sorted(p for p in league.iterdir() if p.is_file())
        self.browser.give(given)
        self.browser.choose("nestopia", False)
        shown = {s["source"]: s for s in self.browser.states()}
        self.assertEqual(shown["copy_" + sorted(rows.parent.glob("copy_*player.txt"))[0].name[5:]]["links"], [])
        names = [p.name for p in given]
        self.book_against_cli(league, names, [], "default title")
        self.browser.after_run(lambda: self.browser.driver.find_element(By.ID, "labels").send_keys(str(labels)))
        title = self.browser.driver.find_element(By.ID, "title")
        title.clear()
        self.browser.after_run(lambda: title.send_keys("Sunday <League> & Co", Keys.TAB))
        shutil.copy(labels, league / "labels.txt")
        self.book_against_cli(league, names, ["--title", "Sunday <League> & Co", "--labels", "labels.txt"],
                              "--title and --labels", "Sunday <League> & Co")

    LEAGUE_BOOK = ("standings.csv", "players.csv", "games.csv", "leaders.csv", "season.html")

    def choose_league(self, path):
        league = self.browser.driver.find_element(By.ID, "league")
        self.browser.after_run(lambda: league.send_keys(str(path)))

    def test_a_leagues_book_is_quillorn_cli_season_leagues_and_the_zip_holds_its_leaders(self):
        folder = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(folder)],
                       check=True, capture_output=True)
        states = sorted(folder.glob("*.st0"))
        league = small_league(self.work)
        self.browser.choose("nestopia", False)
        self.browser.give(states)
        self.choose_league(league)
        shutil.copy(league, folder / league.name)
        names = [p.name for p in states]
        self.book_against_cli(folder, names, ["--league", league.name], "--league", "Gen League 2026",
                              self.LEAGUE_BOOK)
        standings = (self.work / "cli-book" / "standings.csv").read_bytes().decode()
        self.assertIn(",division_rank,seed,mark,streak,last_5\r\n", standings, "the league's columns")
        self.assertIn("J. Smith", (self.work / "cli-book" / "leaders.csv").read_text(), "the roster's name")
        [(_, zip_link)] = self.browser.links("#zip")
        _, saved = self.browser.download(zip_link)
        with zipfile.ZipFile(io.BytesIO(saved)) as archive:
            self.assertEqual(archive.read("leaders.csv"), (self.work / "cli-book" / "leaders.csv").read_bytes())
        # A title given wins over the league's name.
        title = self.browser.driver.find_element(By.ID, "title")
        title.clear()
        self.browser.after_run(lambda: title.send_keys("Sunday League", Keys.TAB))
        self.book_against_cli(folder, names, ["--league", league.name, "--title", "Sunday League"],
                              "--league and --title", "Sunday League 2026", self.LEAGUE_BOOK)

    def test_the_books_website_is_quillorn_cli_season_sites_byte_for_byte(self):
        # The golden league: 83 save states (the week-14 LA-GB game left out,
        # its result entered by the league file) with the league file.
        folder = self.work / "golden"
        subprocess.run([ARGS.gen, "weeks", "--emulator", "nestopia", "--seed", "3", "--dir", str(folder)],
                       check=True, capture_output=True)
        (folder / "LA-GB_wk14.st0").unlink()
        states = sorted(folder.glob("*.st0"))
        self.assertEqual(len(states), 83)
        league = folder / "league.toml"
        shutil.copy(TESTS / "season/golden_league/league.toml", league)
        self.browser.choose("nestopia", False)
        self.browser.give(states)
        self.choose_league(league)
        site = self.work / "cli-site"
        done = run_cli(["season", "--emulator", "nestopia", "--league", league.name, "--output-dir",
                        str(self.work / "cli-book"), "--site", str(site), *[p.name for p in states]], folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = {p.relative_to(site).as_posix(): p.read_bytes() for p in site.rglob("*") if p.is_file()}
        self.assertEqual(len(expected), 4 + 12 + 83)
        note = self.browser.driver.find_element(By.ID, "site-note").text
        self.assertIn("website", note)
        self.assertNotIn("--", note, "the page speaks of no option")
        [(zip_name, zip_link)] = self.browser.links("#site-zip")
        self.assertEqual(zip_name, "quillorn-site.zip")
        self.assertIsNone(zip_link.get_attribute("href"), "the zip is made only when its link is clicked")
        saved_name, saved = self.browser.download(zip_link)
        self.assertEqual(saved_name, "quillorn-site.zip")
        with zipfile.ZipFile(io.BytesIO(saved)) as archive:
            self.assertIsNone(archive.testzip())
            held = {info.filename: archive.read(info) for info in archive.infolist()}
            levels = {info.compress_type for info in archive.infolist()}
        self.assertEqual(levels, {zipfile.ZIP_DEFLATED})
        self.assertTrue(all(name.startswith("site/") for name in held), sorted(held))
        self.assertEqual(sorted(name[len("site/"):] for name in held), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(held["site/" + name], data, f"{name} is not quillorn-cli season --site's")
        # Without a league file, the same: the book's site of those states alone.
        self.browser.after_run(lambda: self.browser.driver.execute_script(
            "const input = document.getElementById('league'); input.value = '';"
            "input.dispatchEvent(new Event('change'));"))
        plain = self.work / "cli-plain"
        done = run_cli(["season", "--emulator", "nestopia", "--output-dir", str(self.work / "cli-book2"),
                        "--site", str(plain), *[p.name for p in states]], folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        [(_, zip_link)] = self.browser.links("#site-zip")
        _, saved = self.browser.download(zip_link)
        with zipfile.ZipFile(io.BytesIO(saved)) as archive:
            held = {info.filename: archive.read(info) for info in archive.infolist()}
        expected = {p.relative_to(plain).as_posix(): p.read_bytes() for p in plain.rglob("*") if p.is_file()}
        self.assertEqual({name[len("site/"):]: data for name, data in held.items()}, expected)

    def site_zip(self):
        """The files of the website's zip, by their names in its folder site/."""
        [(_, zip_link)] = self.browser.links("#site-zip")
        _, saved = self.browser.download(zip_link)
        with zipfile.ZipFile(io.BytesIO(saved)) as archive:
            held = {info.filename: archive.read(info) for info in archive.infolist()}
        self.assertTrue(all(name.startswith("site/") for name in held), sorted(held))
        return {name[len("site/"):]: data for name, data in held.items()}

    def test_the_leagues_logos_given_beside_its_file_make_the_command_lines_website(self):
        # The golden league with its teams' colours and logos (logos/nyg.png, logos/chi.svg).
        folder = self.work / "golden"
        subprocess.run([ARGS.gen, "weeks", "--emulator", "nestopia", "--seed", "3", "--dir", str(folder)],
                       check=True, capture_output=True)
        (folder / "LA-GB_wk14.st0").unlink()
        states = sorted(folder.glob("*.st0"))
        subprocess.run(["bash", str(TESTS / "season/league_look.sh"), str(folder)], check=True)
        league = folder / "league.toml"
        self.browser.choose("nestopia", False)
        self.browser.give(states)
        self.choose_league(league)

        def shown():
            return self.browser.driver.execute_script(
                "return Array.from(document.querySelectorAll('#book-messages li'), (e) => e.textContent);")

        # A file not PNG under a logo's name, as the command line refuses it.
        other = self.work / "other"
        other.mkdir()
        (other / "nyg.png").write_text("GIF89a, not a PNG\n")
        look = self.work / "look"
        shutil.copytree(folder / "logos", look / "logos")
        shutil.copy(league, look / "league.toml")
        shutil.copy(other / "nyg.png", look / "logos/nyg.png")
        done = run_cli(["season", "--emulator", "nestopia", "--league", str(look / "league.toml"),
                        "--output-dir", str(self.work / "refused-book"), "--site", str(self.work / "refused"),
                        *[p.name for p in states]], folder)
        self.assertEqual(done.returncode, 2)
        [refused] = [line.replace(str(look) + "/", "") for line in cli_words(done.stderr)]
        self.assertTrue(refused.startswith("logos/nyg.png: "), refused)
        done = run_cli(["season", "--emulator", "nestopia", "--league", league.name, "--output-dir",
                        str(self.work / "cli-book"), *[p.name for p in states]], folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        book = sorted(p.name for p in (self.work / "cli-book").iterdir())
        # The first logo of the league's teams (CHI before NYG) not given or refused is said.
        for logos, said in (([], "No website: logos/chi.svg: the logo was not given"),
                            ([folder / "logos/chi.svg"], "No website: logos/nyg.png: the logo was not given"),
                            ([other / "nyg.png", folder / "logos/chi.svg"], "No website: " + refused)):
            with self.subTest(logos=[p.name for p in logos]):
                if logos:
                    self.browser.give(logos, control="logos")
                else:
                    self.browser.after_run(lambda: self.browser.driver.execute_script(
                        "const input = document.getElementById('logos'); input.value = '';"
                        "input.dispatchEvent(new Event('change'));"))
                self.assertIn(said, shown())
                self.assertFalse(self.browser.driver.find_element(By.ID, "site").is_displayed(),
                                 "no website without its logos")
                self.assertEqual(sorted(name for name, _ in self.browser.links("#book-files a")), book,
                                 "the book all the same")
        # Both logos, each taken by its file name (a file the league names not beside them left out).
        decoy = self.work / "dal.png"
        decoy.write_text("not a logo\n")
        self.browser.give([folder / "logos/nyg.png", folder / "logos/chi.svg", decoy], control="logos")
        self.assertFalse([line for line in shown() if line.startswith("No website")])
        site = self.work / "cli-site"
        done = run_cli(["season", "--emulator", "nestopia", "--league", league.name, "--output-dir",
                        str(self.work / "cli-book2"), "--site", str(site), *[p.name for p in states]], folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        expected = {p.relative_to(site).as_posix(): p.read_bytes() for p in site.rglob("*") if p.is_file()}
        self.assertIn("logos/NYG.png", expected)
        self.assertIn("logos/CHI.svg", expected)
        held = self.site_zip()
        self.assertEqual(sorted(held), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(held[name], data, f"{name} is not quillorn-cli season --site's")

    def test_a_book_of_one_game_offers_no_website(self):
        folder = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(folder)],
                       check=True, capture_output=True)
        self.browser.choose("nestopia", False)
        self.browser.give(sorted(folder.glob("*.st0"))[:1])
        self.assertFalse(self.browser.driver.find_element(By.ID, "site").is_displayed())
        self.browser.give(sorted(folder.glob("*.st0"))[:2])
        self.assertTrue(self.browser.driver.find_element(By.ID, "site").is_displayed())

    def test_a_refused_league_file_refuses_the_book_with_the_command_lines_reason(self):
        folder = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(folder)],
                       check=True, capture_output=True)
        states = sorted(folder.glob("*.st0"))
        self.browser.choose("nestopia", False)
        self.browser.give(states)
        good = small_league(self.work)
        twice = self.work / "twice.toml"
        twice.write_text('[[division]]\nname = "East"\nteams = ["NYG", "DAL"]\n\n'
                         '[[division]]\nname = "West"\nteams = ["DAL", "WAS"]\n')
        unknown = self.work / "unknown.toml"
        unknown.write_text('name = "Gen League"\nplayof_teams = 2\n')
        large = self.work / "large.toml"
        large.write_bytes(b'name = "Gen League"\n' + b"#" * (1 << 20))
        for league in (twice, unknown, large):
            with self.subTest(league=league.name):
                # A book made first, with a league file taken: the refused one's takes it off the page.
                self.choose_league(good)
                self.assertTrue(self.browser.links("#book-files a"))
                done = run_cli(["season", "--emulator", "nestopia", "--output-dir", str(self.work / "out"),
                                "--league", str(league), *[p.name for p in states]], folder)
                self.assertEqual(done.returncode, 2)
                [reason] = [line.replace(str(league), league.name) for line in cli_words(done.stderr)]
                if league is not large:
                    self.assertRegex(reason, r"^[a-z]+\.toml: line \d+, column \d+: ", "named by its place")
                self.choose_league(league)
                self.assertEqual(self.browser.links("#book-files a"), [], "the book is refused")
                shown = self.browser.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#book-messages li'), (e) => e.textContent);")
                self.assertEqual(shown, [reason])
                self.assertIn(f"No season book: {reason}.", self.status())
                self.assertEqual(self.browser.driver.find_element(By.ID, "book-page").get_attribute("srcdoc"), "")

    def test_the_playoff_marks_of_16_games_to_play_are_quillorn_cli_seasons(self):
        folder = self.work / "weeks"
        subprocess.run([ARGS.gen, "weeks", "--emulator", "nestopia", "--seed", "3", "--dir", str(folder)],
                       check=True, capture_output=True)
        league, states = weeks_league(folder)
        self.assertEqual(len(states), 80)
        self.browser.choose("nestopia", False)
        self.browser.give(states)
        self.choose_league(league)
        self.book_against_cli(folder, [p.name for p in states], ["--league", league.name], "16 games to play",
                              "Weeks League", self.LEAGUE_BOOK)
        html = (self.work / "cli-book" / "season.html").read_text()
        self.assertIn("Found from every way the games still to play can end", html, "exact, not by wins alone")
        games = (self.work / "cli-book" / "games.csv").read_bytes().decode()
        self.assertEqual(len(games.splitlines()) - 1, 80, "80 games counted of the 96 scheduled")

    def test_a_game_refused_after_it_was_counted_leaves_no_trace_in_the_book(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "7", "--dir", str(league)],
                       check=True, capture_output=True)
        states = sorted(league.glob("*.st0"))
        rows = self.work / "rows"
        rows.mkdir()
        run_cli(["extract", "--emulator", "nestopia", "--output-dir", str(rows), states[0].name], league)
        [player] = rows.glob("*_player.txt")
        # A later copy of the first game whose player rows disagree: the game is refused after its
        # players were counted, and its save state is read again to take them back out.
        lines = player.read_bytes().split(b"\r\n")
        cells = lines[0].split(b",")
        cells[5] = str(int(cells[5]) + 1).encode()
        lines[0] = b",".join(cells)
        (league / ("zz_" + player.name)).write_bytes(b"\r\n".join(lines))
        given = sorted(p for p in league.iterdir() if p.is_file())
        self.browser.choose("nestopia", False)
        self.browser.give(given)
        self.book_against_cli(league, [p.name for p in given], [], "a game refused after it was counted")

    def test_the_zip_holds_every_file_offered(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "5", "--dir", str(league)],
                       check=True, capture_output=True)
        # A team abbreviation that is not ASCII, which a file's name then holds.
        subprocess.run([ARGS.gen, "state", "--emulator", "nestopia", "--seed", "3", "--team1", "Éa",
                        "--team2", "XYZ", str(league / "accented_game99.st0")], check=True, capture_output=True)
        paths = sorted(league.glob("*.st0"))
        self.browser.give(paths)
        self.browser.choose("nestopia", False)
        offered = self.browser.links("#states a") + self.browser.links("#book-files a")
        self.assertGreater(len(offered), 2 * len(paths) - 1)
        [(zip_name, zip_link)] = self.browser.links("#zip")
        self.assertEqual(zip_name, "quillorn-files.zip")
        saved_name, saved = self.browser.download(zip_link)
        self.assertEqual(saved_name, "quillorn-files.zip")
        with zipfile.ZipFile(io.BytesIO(saved)) as archive:
            self.assertIsNone(archive.testzip())
            held = {info.filename: archive.read(info) for info in archive.infolist()}
            flags = {info.filename: info.flag_bits & 0x800 for info in archive.infolist()}
        self.assertIn("99_Éa-XYZ_player.txt", flags)
        for name, flag in flags.items():
            self.assertEqual(flag, 0 if name.isascii() else 0x800, f"{name}: the UTF-8 flag")
        self.assertEqual(sorted(held), sorted(name for name, _ in offered))
        for name, link in offered:
            self.assertEqual(held[name], self.browser.download(link)[1], name)

    def test_files_dropped_on_the_page_are_read_as_those_chosen(self):
        real = TESTS / "input/formats/states"
        files = [real / "nestopia_game21.nst", real / "fceux-zlib_game14.fc1"]
        given = [[p.name, base64.b64encode(p.read_bytes()).decode()] for p in files]
        self.browser.after_run(lambda: self.browser.driver.execute_script("""
            const transfer = new DataTransfer();
            for (const [name, b64] of arguments[0]) {
              transfer.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
            }
            document.getElementById('drop').dispatchEvent(
              new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));""", given))
        self.check_states_against_cli(files, "auto", False, "dropped")

    def test_the_page_sends_nothing_and_its_modules_import_only_each_other(self):
        driver = self.browser.driver
        policy = driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;")
        for rule in ("default-src 'none'", "connect-src 'none'"):
            self.assertIn(rule, policy)
        # The main module imports only its Adler-32 check, which the vector
        # module (importing only the main module's memory) or the main
        # module's own export answers.
        links = driver.execute_script("""
            const module = (text) => new WebAssembly.Module(Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
            const names = (list) => list.map((e) => [e.module || '', e.name, e.kind].filter(Boolean).join(' '));
            const main = module(quillornModule), vectors = module(quillornVectors);
            return [names(WebAssembly.Module.imports(main)),
                    names(WebAssembly.Module.exports(main)).filter((e) => e.includes('adler32')),
                    names(WebAssembly.Module.imports(vectors)), names(WebAssembly.Module.exports(vectors))];""")
        self.assertEqual(links, [["quillorn adler32 function"], ["quillorn_adler32_plain function"],
                                 ["env memory memory"], ["libdeflate_adler32 function"]])
        self.browser.give(save_states()[:6])
        refused = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('https://example.org/').then(() => done('sent'), () => done('refused'));""")
        self.assertEqual(refused, "refused")
        self.assertEqual(driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name);"), [])

    def test_every_control_has_a_label_and_the_keyboard_reaches_them_in_order(self):
        driver = self.browser.driver
        unlabelled = driver.execute_script("""
            return Array.from(document.querySelectorAll('input, select'))
              .filter((c) => c.labels.length === 0 || !c.labels[0].textContent.trim()).map((c) => c.id);""")
        self.assertEqual(unlabelled, [])
        driver.find_element(By.TAG_NAME, "h1").click()
        reached = []
        for _ in range(6):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            reached.append(driver.switch_to.active_element.get_attribute("id"))
        self.assertEqual(reached, ["files", "folder", "emulator", "partial", "title", "labels"])
        self.assertIn("Nothing leaves this device", driver.find_element(By.TAG_NAME, "body").text)


class WithoutVectorsTest(PageTest):
    """The page in a browser without WebAssembly's vectors: its main module
    holds none, and with the plain Adler-32 its files are the command line's
    as they are with the vector one."""

    vectors = False
    # PageTest's cases that run here too: every save state (the zlib ones
    # checked with the plain Adler-32), the season book, the website and the zip.
    KEPT = ("test_every_save_state_gives_the_command_lines_files_names_and_words",
            "test_a_seasons_book_is_quillorn_cli_seasons",
            "test_the_books_website_is_quillorn_cli_season_sites_byte_for_byte",
            "test_the_zip_holds_every_file_offered")

    def test_the_main_module_holds_no_vector_instruction(self):
        objdump = shutil.which("llvm-objdump-14") or shutil.which("llvm-objdump")
        modules = self.browser.driver.execute_script("return [quillornModule, quillornVectors];")
        found = []
        for text in modules:
            with tempfile.NamedTemporaryFile(suffix=".wasm", dir=self.work) as wasm:
                wasm.write(base64.b64decode(text))
                wasm.flush()
                done = subprocess.run([objdump, "-d", wasm.name], capture_output=True, timeout=300, check=True)
            # Every vector instruction (0xFD and its number) is named v128.* or by its lanes (i32x4.add).
            found.append(len(re.findall(rb"\t(?:v128|[if](?:8x16|16x8|32x4|64x2))\.", done.stdout)))
        main, vectors = found
        self.assertEqual(main, 0, "vector instructions in the main module")
        self.assertGreater(vectors, 20, "the vector module's instructions are not seen as vectors")


for _name in unittest.TestLoader().getTestCaseNames(PageTest):
    if _name not in WithoutVectorsTest.KEPT:
        setattr(WithoutVectorsTest, _name, None)  # not a case here: PageTest runs it


class PhoneTest(unittest.TestCase):
    """The page on a 390-pixel phone, with its longest lines shown."""

    def test_nothing_is_wider_than_a_390_pixel_phone(self):
        tmp = Path(tempfile.mkdtemp(prefix="quillorn-phone-"))
        try:
            browser = Browser(tmp, width=390)
            try:
                league = tmp / "a-folder-with-a-rather-long-name-for-a-phone" 
                subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "3", "--dir", str(league)],
                               check=True, capture_output=True)
                text = league / "notes-of-the-commissioner-about-the-season-without-spaces.txt"
                text.write_text("not a save state\n")
                browser.choose("nestopia", False)  # the season book shown too
                browser.give(sorted(league.glob("*.*")))
                self.assertTrue(browser.driver.find_element(By.ID, "book-page").is_displayed())
                # What the choice gave is on the screen: the status, focused, with the book's link.
                seen = browser.driver.execute_script("""
                    const inView = (e) => { const r = e.getBoundingClientRect();
                                            return r.top >= 0 && r.bottom <= window.innerHeight; };
                    return [document.activeElement.id, inView(document.getElementById('status')),
                            inView(document.querySelector('#to-book a'))];""")
                self.assertEqual(seen, ["status", True, True])
                # Every tap target at least 44 pixels high (the Partial box by its label, which holds it).
                small = browser.driver.execute_script("""
                    const targets = [...document.querySelectorAll('input:not([type=checkbox]), select, button, a'),
                                     ...Array.from(document.querySelectorAll('input[type=checkbox]'),
                                                   (box) => box.closest('label'))];
                    return targets.filter((e) => e.getClientRects().length > 0)
                      .map((e) => [e.id || e.textContent.trim().slice(0, 30), e.getBoundingClientRect()])
                      .filter(([, r]) => r.height < 44 || r.width < 44)
                      .map(([name, r]) => `${name}: ${r.width}x${r.height}`);""")
                self.assertEqual(small, [])
                wider = browser.driver.execute_script("""
                    return Array.from(document.querySelectorAll('body *'))
                      .filter((e) => e.getBoundingClientRect().right > 390.5)
                      .map((e) => `${e.tagName}#${e.id}.${e.className}: ${e.getBoundingClientRect().right}`);""")
                self.assertEqual(wider, [])
                self.assertEqual(browser.driver.execute_script("return window.innerWidth;"), 390)
                self.assertLessEqual(
                    browser.driver.execute_script("return document.documentElement.scrollWidth;"), 390)
            finally:
                browser.quit()
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


class WebBuildTest(unittest.TestCase):
    """The page's build, in a folder of this test's own, with a stand-in for
    binaryen's wasm-opt first on PATH that fails: clang runs one by itself
    after an optimizing link where it finds one, and the build must not
    depend on whether binaryen is installed."""

    def test_the_page_builds_with_a_wasm_opt_on_path_that_fails(self):
        repo = TESTS.parent
        if not (repo / "build-web/zlib/source/zlib.h").is_file():
            self.skipTest("the libraries' sources are fetched by scripts/build-web.sh, not run yet")
        tmp = Path(tempfile.mkdtemp(prefix="quillorn-web-build-"))
        try:
            stand_in = tmp / "bin/wasm-opt"
            stand_in.parent.mkdir()
            ran = tmp / "wasm-opt-ran"
            stand_in.write_text(f"#!/bin/sh\necho \"$*\" >>'{ran}'\necho 'bulk memory is disabled' >&2\nexit 1\n")
            stand_in.chmod(0o755)
            env = dict(os.environ, PATH=f"{stand_in.parent}:{os.environ['PATH']}")
            self.assertEqual(shutil.which("wasm-opt", path=env["PATH"]), str(stand_in))
            build = tmp / "build"
            for args in (["cmake", "--preset", "web", "-B", str(build)],
                         ["cmake", "--build", str(build), "--target", "quillorn-page",
                          f"-j{os.environ.get('QUILLORN_JOBS', '4')}"]):
                done = subprocess.run(args, cwd=repo, env=env, capture_output=True, timeout=1200)
                self.assertEqual(done.returncode, 0, done.stdout.decode()[-3000:] + done.stderr.decode()[-3000:])
            self.assertFalse(ran.exists(), "clang ran wasm-opt after the link")
            self.assertEqual((build / "quillorn.html").read_bytes()[:15], b"<!DOCTYPE html>")
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


# The page's Adler-32 (src/app/web/adler32_simd128.c) alone, in a module of
# this test's own: the inflater takes zlib's way for a stream whose check
# fails, so a wrong sum would leave every file right and only slower.
ADLER_SHIM = r"""
#include <stddef.h>
unsigned libdeflate_adler32(unsigned adler, const void* buffer, size_t len);
static unsigned char data[1 << 19];
__attribute__((export_name("data"))) unsigned char* data_at(void) { return data; }
__attribute__((export_name("adler")))
unsigned adler(unsigned start, size_t offset, size_t size) {
    return libdeflate_adler32(start, data + offset, size);
}
"""

ADLER_RUN = """
const [module, bytes, cases, done] = arguments;
const wire = Uint8Array.from(atob(module), (c) => c.charCodeAt(0));
WebAssembly.instantiate(wire, {}).then(({instance}) => {
  const core = instance.exports;
  if (core._initialize) core._initialize();
  new Uint8Array(core.memory.buffer, core.data() >>> 0, bytes.length).set(atob(bytes).split("").map((c) => c.charCodeAt(0)));
  done(cases.map(([start, offset, size]) => core.adler(start, offset, size) >>> 0));
}).catch((error) => done(String(error)));
"""


def adler32_cases():
    """Bytes and (start, offset, size) cases of Adler-32 with zlib's sum of each."""
    # Random bytes, then bytes of 0xFF (the sums' worst case) and zeros.
    rng = random.Random(32)
    data = bytes(rng.getrandbits(8) for _ in range(90000)) + b"\xff" * 90000 + bytes(60000)
    real = (TESTS / "input/formats/states/fceux-raw_game15.fc2").read_bytes()
    real_at = len(data)
    data += real
    # (start, offset, size): every length about the 16-byte alignment and
    # the 32-byte segment, the sums' reduction (5,552 bytes) and the
    # vector chunk's (32 * 128), at each alignment, from 1 and from a sum
    # carried in.
    cases = []
    for size in [0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 4095, 4096, 4097, 5551, 5552, 5553,
                 11104, 65536, 90000]:
        for offset in [0, 1, 7, 15, 16]:
            cases.append((1, offset, size))
    cases += [(1, 90000 + offset, size) for offset in (0, 3) for size in (5552, 16384, 89000)]
    cases += [(0xFFF0FFF0, 90000, 40000), (0x12345678 % 65521, 5, 70000), (1, real_at, len(real))]
    expected = [zlib.adler32(data[offset:offset + size], start) for start, offset, size in cases]
    return data, cases, expected


PAGE_ADLER_RUN = """
const [bytes, cases, done] = arguments;
const wire = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
(async () => {
  let plain = null;
  const {instance} = await WebAssembly.instantiate(
      wire(quillornModule), {quillorn: {adler32: (adler, at, size) => plain(adler, at, size)}});
  const core = instance.exports;
  plain = core.quillorn_adler32_plain;
  core._initialize();
  const check = await WebAssembly.instantiate(wire(quillornVectors), {env: {memory: core.memory}});
  const vectors = check.instance.exports.libdeflate_adler32;
  const data = wire(bytes);
  const at = core.quillorn_alloc(data.length) >>> 0;
  new Uint8Array(core.memory.buffer, at, data.length).set(data);
  done(cases.map(([start, offset, size]) => [plain(start, at + offset, size) >>> 0,
                                              vectors(start, at + offset, size) >>> 0]));
})().catch((error) => done(String(error)));
"""


class Adler32Test(unittest.TestCase):
    """The page's vector Adler-32 against zlib's, built as the page builds it."""

    def test_the_pages_adler32_is_zlibs(self):
        repo = TESTS.parent
        source = repo / "build-web/libdeflate/source"
        if not (source / "lib/adler32_vec_template.h").is_file():
            self.skipTest("the libraries' sources are fetched by scripts/build-web.sh, not run yet")
        clang = shutil.which("clang-14") or shutil.which("clang")
        tmp = Path(tempfile.mkdtemp(prefix="quillorn-adler32-"))
        try:
            (tmp / "shim.c").write_text(ADLER_SHIM)
            flags = ["--target=wasm32-wasi", "-O3", "-mbulk-memory", "-msign-ext", "-mnontrapping-fptoint"]
            for args in ([*flags, "-msimd128", "-I", str(source), "-I", str(source / "lib"), "-c",
                          str(repo / "src/app/web/adler32_simd128.c"), "-o", str(tmp / "adler32.o")],
                         [*flags, "-c", str(tmp / "shim.c"), "-o", str(tmp / "shim.o")],
                         [*flags, "-mexec-model=reactor", "-Wl,--no-entry", "-O0", str(tmp / "shim.o"),
                          str(tmp / "adler32.o"), "-o", str(tmp / "adler32.wasm")]):
                done = subprocess.run([clang, *args], capture_output=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr.decode()[-3000:])
            data, cases, expected = adler32_cases()
            browser = Browser(tmp / "browser")
            try:
                got = browser.driver.execute_async_script(
                    ADLER_RUN, base64.b64encode((tmp / "adler32.wasm").read_bytes()).decode(),
                    base64.b64encode(data).decode(), cases)
            finally:
                browser.quit()
            self.assertIsInstance(got, list, got)  # else what the browser said
            self.assertEqual(len(got), len(cases))
            for case, want, have in zip(cases, expected, got):
                with self.subTest(start=hex(case[0]), offset=case[1], size=case[2]):
                    self.assertEqual(have, want)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)

    def test_the_pages_two_adler32_forms_as_it_holds_them_are_zlibs(self):
        """The page's own modules, wired as its script wires them: the main
        module's plain form (where the browser has no vectors) and the vector
        module over the main module's memory, each against zlib's sums."""
        data, cases, expected = adler32_cases()
        tmp = Path(tempfile.mkdtemp(prefix="quillorn-adler32-"))
        try:
            browser = Browser(tmp / "browser")
            try:
                got = browser.driver.execute_async_script(
                    PAGE_ADLER_RUN, base64.b64encode(data).decode(), cases)
            finally:
                browser.quit()
            self.assertIsInstance(got, list, got)  # else what the browser said
            self.assertEqual(len(got), len(cases))
            for case, want, (plain, vectors) in zip(cases, expected, got):
                with self.subTest(start=hex(case[0]), offset=case[1], size=case[2]):
                    self.assertEqual(plain, want, "the plain form")
                    self.assertEqual(vectors, want, "the vector form")
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


class JUnitResult(unittest.TextTestResult):
    """unittest's result, kept for a JUnit file as ctest writes one."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.cases = {}

    def startTest(self, test):
        super().startTest(test)
        self.cases.setdefault(test.id(), {"time": time.monotonic(), "failures": []})

    def stopTest(self, test):
        super().stopTest(test)
        case = self.cases[test.id()]
        case["time"] = time.monotonic() - case["time"]

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.cases[test.id()]["failures"].append(self._exc_info_to_string(err, test))

    def addError(self, test, err):
        super().addError(test, err)
        self.cases[test.id()]["failures"].append(self._exc_info_to_string(err, test))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self.cases[test.id()]["skipped"] = reason

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self.cases[test.id()]["failures"].append(
                f"{subtest.id()}\n{self._exc_info_to_string(err, test)}")


def write_junit(result, path):
    suite = ET.Element("testsuite", name="web", tests=str(len(result.cases)),
                       failures=str(sum(1 for c in result.cases.values() if c["failures"])))
    for name, case in result.cases.items():
        element = ET.SubElement(suite, "testcase", name=name.split(".", 1)[1], classname="web",
                                time=f"{case['time']:.3f}")
        if case["failures"]:
            text = "\n".join(case["failures"])
            ET.SubElement(element, "failure", message=text.splitlines()[-1][:200]).text = text
            ET.SubElement(element, "system-out").text = text
        elif "skipped" in case:
            ET.SubElement(element, "skipped", message=case["skipped"])
            # As QtTest says it, which scripts/test_summary.py reads the reason from.
            ET.SubElement(element, "system-out").text = f"SKIP   : {element.get('name')} {case['skipped']}"
    ET.ElementTree(suite).write(path, encoding="utf-8", xml_declaration=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--gen", required=True)
    parser.add_argument("--junit")
    parser.add_argument("tests", nargs="*", help="test names (unittest's -k patterns)")
    ARGS = parser.parse_args()
    ARGS.cli, ARGS.gen, ARGS.page = (str(Path(p).resolve()) for p in (ARGS.cli, ARGS.gen, ARGS.page))
    loader = unittest.TestLoader()
    if ARGS.tests:
        loader.testNamePatterns = [f"*{t}*" for t in ARGS.tests]
    suite = unittest.TestSuite([loader.loadTestsFromTestCase(case)
                                for case in (PageTest, WithoutVectorsTest, PhoneTest, WebBuildTest,
                                             Adler32Test)])
    runner = unittest.TextTestRunner(resultclass=JUnitResult, verbosity=2)
    # Chromium keeps settings and caches of its user: here in a home of the
    # run's own, removed at its end.
    with tempfile.TemporaryDirectory(prefix="quillorn-page-home-") as home:
        os.environ.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                          XDG_CACHE_HOME=f"{home}/.cache", XDG_DATA_HOME=f"{home}/.local/share")
        result = runner.run(suite)
    if ARGS.junit:
        write_junit(result, ARGS.junit)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
