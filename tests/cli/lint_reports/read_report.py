#!/usr/bin/env python3
"""Reads a lint report of the given format from standard input with the
standard parsers of its syntax (html5lib in strict mode for HTML, a strict
line check for TAP) and prints one line per issue: the file name, a tab and
the message (line breaks shown as \\n). Exits 1 with the parser's error when
the report is not one well-formed document."""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser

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
    import html5lib  # only the HTML report needs it

    html5lib.HTMLParser(strict=True).parse(text)
    parser = Tables()
    parser.feed(text)
    parser.close()
    return parser.found


def json_report(text):
    return [(g["filePath"], m["message"]) for g in json.loads(text) for m in g["messages"]]


def tap(text):
    """A strict reading of a TAP version 14 stream: the version line, the
    plan, then only test points, each with its optional YAML block, and
    comments; test points numbered, where they are, 1, 2, 3 in order."""
    lines = text.split("\n")
    if lines[-1] != "":
        raise ValueError("no line end after the last line")
    lines.pop()
    if not lines or lines[0] != "TAP version 14":
        raise ValueError("no TAP version 14 line first")
    plan = re.fullmatch(r"1\.\.(0|[1-9][0-9]*)( # .*)?", lines[1] if len(lines) > 1 else "")
    if plan is None:
        raise ValueError("no plan on line 2")
    point = re.compile(r"(not )?ok( ([0-9]+))?( - (.*))?")
    found, points, i = [], 0, 2
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            i += 1
            continue
        matched = point.fullmatch(line)
        if matched is None:
            raise ValueError("line %d is no test point: %r" % (i + 1, line))
        points += 1
        if matched.group(3) is not None and int(matched.group(3)) != points:
            raise ValueError("test point %d numbered %s on line %d" % (points, matched.group(3), i + 1))
        failed, name = matched.group(1) is not None, matched.group(5) or ""
        i += 1
        if i < len(lines) and lines[i] == "  ---":
            block, i = [], i + 1
            while i < len(lines) and lines[i] != "  ...":
                if lines[i] and not lines[i].startswith("  "):
                    raise ValueError("block line without indentation at line %d" % (i + 1))
                block.append(lines[i][2:])
                i += 1
            if i == len(lines):
                raise ValueError("YAML block without its end")
            i += 1
            diagnostic = yaml.safe_load("\n".join(block))
            if failed:
                found += [(name, issue["message"]) for issue in diagnostic["issues"]]
        elif failed:
            raise ValueError("failed test point without its diagnostic at line %d" % i)
    if int(plan.group(1)) != points:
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
