#!/usr/bin/python3
"""The page's speed in Debian's headless Chromium: a season of save states
given through the page's file input, from the input to the last link ready
(every file, the season book and the zip), and the core's time per save state
in WebAssembly beside the native core's (quillorn_core_bench), the two taken in
turns, pair by pair: each pair's ratio, and the median and spread of the
ratios, against the aim of 2x ("aim:" lines, as bench/paired.sh prints them);
beside them the module's time with the plain Adler-32 that a browser without
WebAssembly's vectors runs, in the same turns.
Then a league's book with 16 games still to play (quillorn-gen weeks, the
playoff marks found from every outcome): the page's run with the league file
beside its run without it, in turns (aim: under 3 s).

    bench/web_bench.py --page build-web/quillorn.html --gen build/bin/quillorn-gen
                       [--core-bench build-bench/bin/quillorn_core_bench] [--count 1000]
                       [--pairs 7]
"""
import argparse
import base64
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import sys
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

STATES = Path(__file__).resolve().parent.parent / "tests/input/formats/states"
sys.path.insert(0, str(STATES.parent.parent.parent / "web"))
from league_files import weeks_league  # noqa: E402

# (what, file or None for a synthetic Nestopia-profile state, --emulator, core_bench's name)
CASES = [
    ("Nestopia 1.52 state, auto", "nestopia_game21.nst", "auto", "counted/nestopia_1_52_auto"),
    ("FCEUX zlib state, auto", "fceux-zlib_game14.fc1", "auto", "counted/fceux_zlib_auto"),
    ("FCEUX raw state, auto", "fceux-raw_game15.fc2", "auto", "counted/fceux_raw_auto"),
    ("RetroArch RZIP FCEUmm state, auto", "today/ra-fceumm-rzip.state.auto", "auto",
     "counted/retroarch_fceumm_rzip_auto"),
    ("RetroArch RZIP Nestopia state, auto", "today/ra-nestopia-rzip.state.auto", "auto",
     "counted/retroarch_nestopia_rzip_auto"),
    ("RetroArch RZIP Mesen state, auto", "today/ra-mesen-rzip.state.auto", "auto",
     "counted/retroarch_mesen_rzip_auto"),
    ("RetroArch RZIP QuickNES state, auto", "today/ra-quicknes-rzip.state.auto", "auto",
     "counted/retroarch_quicknes_rzip_auto"),
    ("RetroArch raw FCEUmm state, auto", "today/ra-fceumm-raw.state.auto", "auto",
     "counted/retroarch_fceumm_raw_auto"),
]

AIM = 2.0  # the page's time per save state, at most this many times the native core's

# Save states through the module as the page hands them over: one run begun,
# each state copied in and added (its two files made and what is said of it,
# and the state counted into the book), the run ended; µs per state. Set
# beside quillorn_core_bench's "counted" cases, the same work natively. Then
# the same again in the same instance, whose memory the first run's files
# took and gave back: what a state costs beyond the first touch of the memory
# its files are kept in (the page keeps them for their links and the zip).
# The module's Adler-32 wired as the page wires it: the vector module over
# the main module's memory, or (vectors false, as in a browser without them)
# the main module's own plain form.
CORE_LOOP = """
const [module, vectorModule, vectors, name, b64, emulator, rounds, done] = arguments;
const bytesOf = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
// One compiled module for every loop of the page, each loop an instance of
// its own: what the engine compiles again in its optimizing tier for the
// functions that run hot is kept from loop to loop.
window.benchModules ??= new Map();
const compiled = (text) => {
  if (!window.benchModules.has(text)) window.benchModules.set(text, WebAssembly.compile(bytesOf(text)));
  return window.benchModules.get(text);
};
(async () => {
  let adler32 = null;
  const instance = await WebAssembly.instantiate(await compiled(module), {
    quillorn: { adler32: (adler, at, size) => adler32(adler, at, size) } });
  const core = instance.exports;
  adler32 = core.quillorn_adler32_plain;
  if (vectors) {
    const check = await WebAssembly.instantiate(await compiled(vectorModule), { env: { memory: core.memory } });
    adler32 = check.exports.libdeflate_adler32;
  }
  core._initialize();
  const put = (bytes) => {
    const at = core.quillorn_alloc(bytes.length) >>> 0;
    new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
    return at;
  };
  const encoder = new TextEncoder();
  const nameBytes = encoder.encode(name);
  const emulatorBytes = encoder.encode(emulator);
  const state = bytesOf(b64);
  const e = put(emulatorBytes);
  const session = core.quillorn_begin(e, emulatorBytes.length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const n = put(nameBytes);
  const timed = (session) => {
    const one = () => core.quillorn_reply_free(core.quillorn_add(session, n, nameBytes.length, put(state),
                                                                 state.length));
    for (let i = 0; i < 500; ++i) one();
    const start = performance.now();
    for (let i = 0; i < rounds; ++i) one();
    core.quillorn_end(session);
    return (performance.now() - start) / rounds * 1000;
  };
  const took = timed(session);
  const again = core.quillorn_begin(e, emulatorBytes.length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const reused = timed(again);
  core.quillorn_free(e);
  core.quillorn_free(n);
  done([took, reused]);
})().catch((error) => done(String(error)));
"""


def browser(folder):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for arg in ["--headless=new", "--disable-gpu", "--no-first-run", "--host-resolver-rules=MAP * ~NOTFOUND",
                f"--user-data-dir={folder / 'profile'}"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def page_run(driver, page, paths):
    """Milliseconds from the input to the last link ready, as the page measures it."""
    driver.get(page)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready"))
    Select(driver.find_element(By.ID, "emulator")).select_by_value("nestopia")
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.runs") == "1")
    driver.find_element(By.ID, "files").send_keys("\n".join(str(p) for p in paths))
    WebDriverWait(driver, 120, poll_frequency=0.05).until(
        lambda d: d.execute_script("return document.body.dataset.runs") == "2")
    links = driver.execute_script("return document.querySelectorAll('#states a').length;")
    book = driver.execute_script("return document.querySelectorAll('#book-files a').length;")
    took = driver.execute_script(
        "return performance.getEntriesByName('quillorn-run').at(-1).duration;")
    memory = driver.execute_script(
        "return [Number(document.body.dataset.moduleMemory), performance.memory.usedJSHeapSize];")
    return took, links, book, memory


def league_runs(driver, page, gen, folder, pairs):
    """The page's run of a league's 80 save states with its league file (16
    games to play) and without it, in turns: milliseconds of each, as the
    page measures them, and the marks' column of the last book."""
    subprocess.run([gen, "weeks", "--emulator", "nestopia", "--seed", "3", "--dir", str(folder)],
                   check=True, capture_output=True)
    league, states = weeks_league(folder)
    driver.get(page)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready"))
    runs = lambda: int(driver.execute_script("return document.body.dataset.runs || '0'"))

    def run(act):
        before = runs()
        act()
        WebDriverWait(driver, 120, poll_frequency=0.05).until(lambda d: runs() > before)
        return driver.execute_script("return performance.getEntriesByName('quillorn-run').at(-1).duration;")

    run(lambda: Select(driver.find_element(By.ID, "emulator")).select_by_value("nestopia"))
    run(lambda: driver.find_element(By.ID, "files").send_keys("\n".join(str(p) for p in states)))
    control = driver.find_element(By.ID, "league")
    unset = lambda: driver.execute_script(
        "arguments[0].value = ''; arguments[0].dispatchEvent(new Event('change'));", control)
    with_league, without = [], []
    for _ in range(pairs):
        with_league.append(run(lambda: control.send_keys(str(league))))
        without.append(run(unset))
    return with_league, without


def native_figure(core_bench, name):
    """µs per state of one of quillorn_core_bench's cases."""
    done = subprocess.run([core_bench, "--benchmark_format=json", f"--benchmark_filter=^{name}$",
                           "--benchmark_min_time=0.2"], capture_output=True, check=True)
    [bench] = json.loads(done.stdout)["benchmarks"]
    return bench["real_time"] / (1000 if bench["time_unit"] == "ns" else 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--gen", required=True)
    parser.add_argument("--core-bench")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pairs", type=int, default=7)
    args = parser.parse_args()
    page = Path(args.page).resolve().as_uri()
    tmp = Path(tempfile.mkdtemp(prefix="quillorn-web-bench-"))
    try:
        season = tmp / "season"
        subprocess.run([args.gen, "season", "--emulator", "nestopia", "--count", str(args.count),
                        "--dir", str(season)], check=True, capture_output=True)
        paths = sorted(p for p in season.iterdir() if p.is_file())[: args.count]
        driver = browser(tmp)
        try:
            runs = [page_run(driver, page, paths) for _ in range(args.runs)]
            times = sorted(r[0] for r in runs)
            print(f"{len(paths)} save states through the page (input to last link ready, "
                  f"{runs[0][1]} file links, {runs[0][2]} book files), {args.runs} runs:")
            print(f"  median {statistics.median(times):.0f} ms, best {times[0]:.0f} ms, worst {times[-1]:.0f} ms")
            module_memory, heap = max(r[3][0] for r in runs), max(r[3][1] for r in runs)
            print(f"  the module's memory {module_memory / 2**20:.0f} MiB, the script's heap "
                  f"{heap / 2**20:.0f} MiB at most (aim: the tab under 256 MiB at 5,000 states)")
            module, vector_module = driver.execute_script("return [quillornModule, quillornVectors];")
            print()
            print(f"The core per save state, WebAssembly and native in turns ({args.pairs} pairs; "
                  "the ratio per pair), with the vector Adler-32 and without it (the plain one of "
                  "browsers without WebAssembly's vectors):")
            print("| Save state | WebAssembly (µs) | memory reused (µs) | native (µs) | ratio median | "
                  "ratios from-to | reused / native | no vectors (µs) | no vectors / native |")
            print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
            aims = []
            for what, file, emulator, bench_name in CASES:
                b64 = base64.b64encode((STATES / file).read_bytes()).decode()
                wasm_times, reused_times, plain_times, native_times, ratios = [], [], [], [], []

                def loop(vectors):
                    got = driver.execute_async_script(CORE_LOOP, module, vector_module, vectors,
                                                      Path(file).name, b64, emulator, 2000)
                    if not isinstance(got, list):
                        raise SystemExit(f"web_bench: the module's loop failed: {got}")
                    return got

                def wasm():
                    took, reused = loop(True)
                    wasm_times.append(took)
                    reused_times.append(reused)

                def plain():
                    plain_times.append(loop(False)[0])

                def native():
                    if args.core_bench:
                        native_times.append(native_figure(args.core_bench, bench_name))

                for turn in range(args.pairs):
                    # Each turn in order, the next in the other order from the last.
                    for run in ((wasm, native, plain) if turn % 2 == 0 else (plain, native, wasm)):
                        run()
                    if args.core_bench:
                        ratios.append(wasm_times[-1] / native_times[-1])
                median = lambda values: f"{statistics.median(values):.1f}"
                if ratios:
                    ratio = statistics.median(ratios)
                    reused = statistics.median(r / n for r, n in zip(reused_times, native_times))
                    plain_ratio = statistics.median(p / n for p, n in zip(plain_times, native_times))
                    print(f"| {what} | {median(wasm_times)} | {median(reused_times)} | {median(native_times)} | "
                          f"{ratio:.2f}x | {min(ratios):.2f}-{max(ratios):.2f}x | {reused:.2f}x | "
                          f"{median(plain_times)} | {plain_ratio:.2f}x |")
                    aims.append(f"aim: the page per {what} within {AIM:.1f}x of native: "
                                f"{'yes' if ratio <= AIM else 'NO'} (median of paired ratios {ratio:.3f}x, "
                                f"pairs {min(ratios):.2f}x-{max(ratios):.2f}x)")
                else:
                    print(f"| {what} | {median(wasm_times)} | {median(reused_times)} | - | - | - | - | "
                          f"{median(plain_times)} | - |")
            print()
            for line in aims:
                print(line)
            with_league, without = league_runs(driver, page, args.gen, tmp / "weeks", args.pairs)
            ratios = [a / b for a, b in zip(with_league, without)]
            print()
            print(f"A league's book, 80 save states and 16 games to play, through the page ({args.pairs} "
                  "pairs, with the league file and without it in turns):")
            print(f"  with it: median {statistics.median(with_league):.0f} ms, worst {max(with_league):.0f} ms; "
                  f"without it: median {statistics.median(without):.0f} ms; ratio median "
                  f"{statistics.median(ratios):.2f}x ({min(ratios):.2f}-{max(ratios):.2f}x)")
            print(f"aim: the page's league book with 16 games to play under 3 s: "
                  f"{'yes' if max(with_league) < 3000 else 'NO'} (worst {max(with_league):.0f} ms)")
        finally:
            driver.quit()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
