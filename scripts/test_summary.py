#!/usr/bin/env python3
"""Sums up the JUnit files that ctest writes (ctest --output-junit FILE).

    scripts/test_summary.py count FILE         prints "PASSED FAILED SKIPPED"
    scripts/test_summary.py failures FILE...   names each failed test, with
                                               the first thing its output
                                               says went wrong
    scripts/test_summary.py skipped FILE...    names each skipped test, with
                                               why its output says it was

For SUITE.xml, ctest's output in SUITE-test.log beside it, where there is one,
gives the reason ctest saw (Failed, Timeout, SEGFAULT, ...).

A suite whose file is missing (its build failed, or ctest did not run) is
left out; the caller says so.
"""

import re
import sys
import xml.etree.ElementTree as ET

# The first line of a failed check, by test framework, most telling first.
FIRST_FAILURE = [
    re.compile(r"^.*:\d+: Failure$"),  # GoogleTest
    re.compile(r"^FAIL!  : "),  # QtTest
    re.compile(r"^.*(ERROR: \w+Sanitizer|runtime error:)"),  # the sanitizers
    re.compile(r"^.*(err:|wine: )"),  # Wine, when the program does not start
    re.compile(r"^.*\b(FAIL|[Ff]ailed|[Ee]rror)\b"),  # scripts
]
# GoogleTest's and QtTest's lines that end a failure's message.
END_OF_MESSAGE = re.compile(r"^(\[ +(FAILED|OK|RUN) +\]|(PASS|FAIL!|SKIP|QWARN|QDEBUG) +: |Totals: )")
# Where a test says why it was skipped: GoogleTest's GTEST_SKIP() puts the
# reason on the lines after "FILE:LINE: Skipped", QtTest's QSKIP after "SKIP".
GTEST_SKIPPED = re.compile(r"^.*:\d+: Skipped$")
QTEST_SKIP = re.compile(r"^SKIP +: \S+ (.+)$")
MAX_LINES = 6
MAX_WIDTH = 160


def testcases(path):
    try:
        return ET.parse(path).getroot().iter("testcase")
    except (OSError, ET.ParseError):
        return iter(())


def outcome(case):
    if case.find("failure") is not None or case.find("error") is not None:
        return "failed"
    if case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
        return "skipped"
    return "passed"


def first_failure(output, reason):
    lines = [line.rstrip() for line in output.splitlines()]
    for pattern in FIRST_FAILURE:
        for start, line in enumerate(lines):
            if pattern.search(line):
                message = [line]
                for following in lines[start + 1 :]:
                    if not following.strip() or END_OF_MESSAGE.match(following):
                        break
                    message.append(following)
                    if len(message) == MAX_LINES:
                        break
                return message
    tail = [line for line in lines if line.strip()][-3:]
    return tail or [reason or "no output"]


def skip_reason(output):
    lines = [line.rstrip() for line in output.splitlines()]
    for start, line in enumerate(lines):
        if GTEST_SKIPPED.match(line):
            reason = []
            for following in lines[start + 1 :]:
                if not following.strip() or following.startswith("[ "):
                    break
                reason.append(following.strip())
            if reason:
                return " ".join(reason)
        qt = QTEST_SKIP.match(line)
        if qt:
            return qt[1].strip()
    return "its output gives no reason"


def clip(line):
    return line if len(line) <= MAX_WIDTH else line[: MAX_WIDTH - 3] + "..."


def count(path):
    totals = {"passed": 0, "failed": 0, "skipped": 0}
    for case in testcases(path):
        totals[outcome(case)] += 1
    print(totals["passed"], totals["failed"], totals["skipped"])


def ctest_reasons(path):
    """Test name to reason, from ctest's list "The following tests FAILED"."""
    log = re.sub(r"\.xml$", "", path) + "-test.log"
    try:
        with open(log, encoding="utf-8", errors="replace") as text:
            found = (re.match(r"^\s*\d+ - (.*) \(([^()]*)\)$", line) for line in text)
            return {match[1]: match[2] for match in found if match}
    except OSError:
        return {}


def failures(paths):
    for path in paths:
        suite = re.sub(r"\.xml$", "", path.rsplit("/", 1)[-1])
        reasons = ctest_reasons(path)
        for case in testcases(path):
            if outcome(case) != "failed":
                continue
            failure = case.find("failure")
            if failure is None:
                failure = case.find("error")
            reason = failure.get("message", "") if failure is not None else ""
            reason = reasons.get(case.get("name"), reason) or "Failed"
            print(f"  {suite}: {case.get('name')} ({reason})")
            for line in first_failure(case.findtext("system-out") or "", reason):
                print("      " + clip(line))


def skipped(paths):
    for path in paths:
        suite = re.sub(r"\.xml$", "", path.rsplit("/", 1)[-1])
        for case in testcases(path):
            if outcome(case) == "skipped":
                reason = skip_reason(case.findtext("system-out") or "")
                print(clip(f"  {suite}: {case.get('name')}: {reason}"))


def main(argv):
    if len(argv) >= 3 and argv[1] == "count":
        count(argv[2])
    elif len(argv) >= 2 and argv[1] == "failures":
        failures(argv[2:])
    elif len(argv) >= 2 and argv[1] == "skipped":
        skipped(argv[2:])
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
