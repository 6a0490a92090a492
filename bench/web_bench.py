#!/usr/bin/python3
"""The page's speed in Debian's headless Chromium: a season of save states
given through the page's file input, from the input to the last link ready
(every file, the season book and the zip), and the core's time per save state
in WebAssembly beside the native core's (quillorn_core_bench).

    bench/web_bench.py --page build-web/quillorn.html --gen build/bin/quillorn-gen
                       [--core-bench build-bench/bin/quillorn_core_bench] [--count 1000]
"""
import argparse
import base64
import json
import os
import shutil
import statistics
import subprocess
import tempfile
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

STATES = Path(__file__).resolve().parent.parent / "tests/input/formats/states"

# (what, file or None for a synthetic Nestopia-profile state, --emulator, core_bench's name)
CASES = [
    ("Nestopia 1.52 state, auto", "nestopia_game21.nst", "auto", "walked/nestopia_1_52_auto"),
    ("FCEUX zlib state, auto", "fceux-zlib_game14.fc1", "auto", "walked/fceux_zlib_auto"),
    ("FCEUX raw state, auto", "fceux-raw_game15.fc2", "auto", "walked/fceux_raw_auto"),
]

CORE_LOOP = """
const [module, name, b64, emulator, rounds, done] = arguments;
const bytesOf = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
WebAssembly.instantiate(bytesOf(module), {}).then(({instance}) => {
  const core = instance.exports;
  core._initialize();
  const put = (bytes) => {
    const at = core.quillorn_alloc(bytes.length);
    new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
    return [at, bytes.length];
  };
  const encoder = new TextEncoder();
  const [n, nl] = put(encoder.encode(name));
  const [s, sl] = put(bytesOf(b64));
  const [e, el] = put(encoder.encode(emulator));
  for (let i = 0; i < 200; ++i) core.quillorn_reply_free(core.quillorn_extract(n, nl, s, sl, e, el, 0));
  const start = performance.now();
  for (let i = 0; i < rounds; ++i) core.quillorn_reply_free(core.quillorn_extract(n, nl, s, sl, e, el, 0));
  done((performance.now() - start) / rounds * 1000);
});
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
    return took, links, book


def native_figures(core_bench):
    if not core_bench:
        return {}
    done = subprocess.run([core_bench, "--benchmark_format=json", "--benchmark_filter=walked/.*_auto",
                           "--benchmark_min_time=0.2"], capture_output=True, check=True)
    return {b["name"]: b["real_time"] / (1000 if b["time_unit"] == "ns" else 1)
            for b in json.loads(done.stdout)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--gen", required=True)
    parser.add_argument("--core-bench")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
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
            module = driver.execute_script("return quillornModule;")
            native = native_figures(args.core_bench)
            print()
            print("| Save state | WebAssembly (µs per state) | native core_bench (µs) | ratio |")
            print("|---|---|---|---|")
            for what, file, emulator, bench_name in CASES:
                b64 = base64.b64encode((STATES / file).read_bytes()).decode()
                wasm = statistics.median(driver.execute_async_script(CORE_LOOP, module, file, b64, emulator, 2000)
                                         for _ in range(3))
                mine = native.get(bench_name)
                ratio = f"{wasm / mine:.2f}x" if mine else "-"
                print(f"| {what} | {wasm:.1f} | {f'{mine:.1f}' if mine else '-'} | {ratio} |")
        finally:
            driver.quit()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
