#!/usr/bin/env python3
"""Reads a lint report of the given format from standard input with the
standard parsers of its syntax (html5lib in strict mode for HTML, a strict
line check for TAP) and prints one line per issue: the file name, a tab and
the message (line breaks shown as \\n). Exits 1 with the parser's error when
the report is not one well-formed document."""
import json
import sys
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser

import html5lib
import yaml


def checkstyle(text):
    root = ElementTree.fromstring(text.encode("utf-8"))
    return [(f.get("name"), e.get("message")) for f in root.iter("file") for e in f.iter("error")]


def junit(text):
    root = ElementTree.fromstring(text.encode("utf-8"))
    found = []
    for suite in root.iter("testsuite"):
        cases = list(suite.iter("testcase"))
        if int(suite.get("tests")) != len(cases) or suite.get("errors") != suite.get("tests"):
            raise ValueError("test counts differ from the test cases")
        found += [(suite.get("name"), c.find("failure").get("message")) for c in cases]
    return found


class Tables(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found, self.caption, self.cells, self.text, self.depth = [], None, [], None, []

    def handle_starttag(self, tag, attrs):
        if tag in ("caption", "td"):
            self.text = ""
        if tag == "tr":
            self.cells = []

    def handle_endtag(self, tag):
        if tag == "caption":
            self.caption = self.text
        elif tag == "td":
            self.cells.append(self.text)
        elif tag == "tr":
            self.found.append((self.caption, self.cells[2]))
        if tag in ("caption", "td"):
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def html(text):
    # A second page after the first is a parse error here.
    html5lib.HTMLParser(strict=True).parse(text)
    parser = Tables()
    parser.feed(text)
    parser.close()
    return parser.found


def json_report(text):
    return [(g["filePath"], m["message"]) for g in json.loads(text) for m in g["messages"]]


def tap(text):
    lines = text.split("\n")
    if lines[0] != "TAP version 14" or not lines[1].startswith("1.."):
        raise ValueError("no TAP header")
    found, points, i = [], 0, 2
    while i < len(lines) and lines[i]:
        points += 1
        if not lines[i].startswith("not ok - ") or lines[i + 1] != "  ---":
            raise ValueError("bad test point at line %d" % (i + 1))
        name, block, i = lines[i][9:], [], i + 2
        while lines[i] != "  ...":
            if not lines[i].startswith("  "):
                raise ValueError("block line without indentation at line %d" % (i + 1))
            block.append(lines[i][2:])
            i += 1
        found += [(name, issue["message"]) for issue in yaml.safe_load("\n".join(block))["issues"]]
        i += 1
    if lines[i:] != [""]:
        raise ValueError("text after the last test point at line %d" % (i + 1))
    if int(lines[1][3:]) != points:
        raise ValueError("the plan %s counts other than %d test points" % (lines[1], points))
    return found


def main():
    reader = {"checkstyle": checkstyle, "junit": junit, "html": html, "json": json_report, "tap": tap}[sys.argv[1]]
    try:
        found = reader(sys.stdin.buffer.read().decode("utf-8"))
    except Exception as error:  # any parser's refusal
        print("not well-formed: %s" % error)
        return 1
    for name, message in found:
        print("%s\t%s" % (name, message.replace("\n", "\\n")))
    return 0


sys.exit(main())
