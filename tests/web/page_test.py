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
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

TESTS = Path(__file__).resolve().parent.parent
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


class Browser:
    """One headless Chromium with the page, its downloads in a folder of its own."""

    def __init__(self, folder, width=1200):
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
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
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
        """Does act, then waits until the page has shown what it asked for."""
        before = self.runs()
        act()
        self.wait(lambda d: self.runs() > before)

    def give(self, paths, control="files"):
        self.after_run(lambda: self.driver.find_element(By.ID, control).send_keys(
            "\n".join(str(p) for p in paths)))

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
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="quillorn-page-"))
        cls.browser = Browser(cls.tmp / "wide")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.browser.driver.refresh()
        self.browser.wait(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
        self.work = Path(tempfile.mkdtemp(dir=self.tmp))

    def check_states_against_cli(self, paths, emulator, partial, label):
        """Every path's links, names, bytes and lines on the page against
        quillorn-cli's, under one choice."""
        shown = {s["source"]: s for s in self.browser.states()}
        self.assertEqual(sorted(shown), sorted(p.name for p in paths), label)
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

    def book_against_cli(self, folder, names, extra_args, label, title="Season book"):
        """The book's links, bytes and messages against quillorn-cli season's
        of the same files given by name in their folder."""
        out = self.work / "cli-book"
        shutil.rmtree(out, ignore_errors=True)
        done = run_cli(["season", "--emulator", "nestopia", "--output-dir", str(out), *extra_args, *names],
                       folder)
        expected = [Path(os.fsdecode(line)).name for line in done.stdout.splitlines()]
        self.assertEqual(expected, ["standings.csv", "players.csv", "games.csv", "season.html"], label)
        links = self.browser.links("#book-files a")
        self.assertEqual([name for name, _ in links], expected, label)
        for name, link in links:
            saved_name, saved = self.browser.download(link)
            self.assertEqual(saved_name, name)
            self.assertEqual(saved, (out / name).read_bytes(), f"{label}: {name} is not quillorn-cli season's")
        shown = self.browser.driver.execute_script(
            "return Array.from(document.querySelectorAll('#book-messages li'), (e) => e.textContent);")
        self.assertEqual(shown, cli_words(done.stderr), label)
        frame = self.browser.driver.find_element(By.ID, "book-page")
        self.assertEqual(frame.get_attribute("sandbox"), "", "the book's frame runs nothing")
        self.assertEqual(frame.get_attribute("srcdoc").encode(), (out / "season.html").read_bytes())
        self.browser.driver.switch_to.frame(frame)  # shown, not refused by the page's policy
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

    def test_the_zip_holds_every_file_offered(self):
        league = self.work / "league"
        subprocess.run([ARGS.gen, "league", "--emulator", "nestopia", "--seed", "5", "--dir", str(league)],
                       check=True, capture_output=True)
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

    def test_the_page_sends_nothing_and_its_module_imports_nothing(self):
        driver = self.browser.driver
        policy = driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;")
        for rule in ("default-src 'none'", "connect-src 'none'"):
            self.assertIn(rule, policy)
        self.assertEqual(driver.execute_script(
            "return WebAssembly.Module.imports(new WebAssembly.Module("
            "Uint8Array.from(atob(quillornModule), (c) => c.charCodeAt(0)))).length;"), 0)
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
                browser.give(sorted(league.glob("*.*")))
                browser.choose("nestopia", False)  # the season book shown too
                self.assertTrue(browser.driver.find_element(By.ID, "book-page").is_displayed())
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
    suite = unittest.TestSuite([loader.loadTestsFromTestCase(PageTest), loader.loadTestsFromTestCase(PhoneTest)])
    runner = unittest.TextTestRunner(resultclass=JUnitResult, verbosity=2)
    result = runner.run(suite)
    if ARGS.junit:
        write_junit(result, ARGS.junit)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
