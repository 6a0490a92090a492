#!/usr/bin/env python3
"""Checks a site folder that quillorn-cli season --site wrote.

    check_site.py SITE_DIR

Every href and src of every page names a file of the site (relative, no
scheme, no folder above the site); every page is reachable from index.html
by its links; no page holds a script, an inline event handler or a style
sheet other than the site's; every page names style.css.
"""
import html.parser
import os
import posixpath
import sys
import urllib.parse

problems = []


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.scripts = 0
        self.handlers = []

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.scripts += 1
        for name, value in attrs:
            if name.startswith("on"):
                self.handlers.append(name)
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def main():
    site = sys.argv[1]
    files = set()
    for folder, _, names in os.walk(site):
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/"))
    pages = sorted(f for f in files if f.endswith(".html"))
    if "index.html" not in files or "style.css" not in files:
        problems.append("no index.html or style.css")
    targets = {}
    for page in pages:
        parser = Links()
        parser.feed(open(os.path.join(site, page), encoding="utf-8").read())
        if parser.scripts:
            problems.append(f"{page}: a script")
        if parser.handlers:
            problems.append(f"{page}: event handlers {parser.handlers}")
        targets[page] = set()
        for link in parser.links:
            parsed = urllib.parse.urlsplit(link)
            if parsed.scheme or parsed.netloc or link.startswith("/"):
                problems.append(f"{page}: {link!r} is not relative")
                continue
            path = posixpath.normpath(posixpath.join(posixpath.dirname(page),
                                                     urllib.parse.unquote(parsed.path)))
            if path.startswith("../") or path not in files:
                problems.append(f"{page}: {link!r} names no file of the site")
                continue
            targets[page].add(path)
        if "style.css" not in targets[page]:
            problems.append(f"{page}: does not name style.css")
    seen, todo = {"index.html"}, ["index.html"]
    while todo:
        for target in targets.get(todo.pop(), ()):
            if target.endswith(".html") and target not in seen:
                seen.add(target)
                todo.append(target)
    for page in pages:
        if page not in seen:
            problems.append(f"{page}: not reachable from index.html")
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"site: {len(pages)} pages, every link names a file, every page reachable")


main()
