#!/usr/bin/env python3
"""Whole-process figures: runs each command several times and prints medians.

    bench/commands.py [--runs N] [--cpu LIST] [--only NAME,...] BINARY [BINARY...]

With several binaries (an old and a new build, say) the runs are interleaved,
so that a machine whose load changes while it runs treats both alike. Each
line gives the median wall time, the median user+system time and the largest
peak resident size, and its ratio to the size of the input file.

The documents come from OXBEAM_TESTDATA_DIR (default: ../shared/testdata next
to the repository); the lint configurations are those of the real-document
tests, which declare the formats those documents use.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def commands(real: Path, out: Path):
    config = ROOT / "tests" / "real_documents"
    doc = real / "api.github.com.json"
    yaml = real / "api.github.com.yaml"
    deref = real / "api.github.com.deref.json"
    small = ROOT / "tests" / "openapi" / "roundtrip" / "golden" / "examples" / "v3.0" / "petstore-expanded.json"
    rec = ["lint", "--config", str(config / "lint-recommended.yaml")]
    every = ["lint", "--config", str(config / "lint-all.yaml")]
    table = []
    for name, path in (("json", doc), ("yaml", yaml), ("deref", deref)):
        table += [
            (f"lint-{name}", rec + [str(path)], path),
            (f"lint-all-{name}", every + [str(path)], path),
            (f"format-json-{name}", ["format", str(path), "--output", str(out / "out.json")], path),
            (f"format-yaml-{name}", ["format", str(path), "--output", str(out / "out.yaml")], path),
            (f"i18n-{name}", ["i18n", str(path)], path),
        ]
    generate = ["--config", str(config / "generate.yaml"), "-o", str(out / "generated")]
    for name, path in (("json", doc), ("deref", deref)):
        table += [
            (f"fetch-{name}", ["generate", "client", "fetch", str(path)] + generate, path),
            (f"express-{name}", ["generate", "server", "express", str(path)] + generate, path),
            (f"doc-html-{name}", ["generate", "doc", "html", str(path), "--config", str(config / "generate.yaml"),
                                  "-o", str(out / "site")], path),
        ]
    # The two GHES releases, one report of each kind.
    older, newer = real / "ghes-3.17.json", real / "ghes-3.18.json"
    if older.exists() and newer.exists():
        diff = ["diff", "--config", str(config / "diff.yaml")]
        for report in ("status", "changelog", "detailed"):
            table.append((f"diff-{report}", diff + ["--report", report, str(older), str(newer)], newer))
    if small.exists():
        table += [
            ("lint-small", rec + [str(small)], small),
            ("lint-all-small", every + [str(small)], small),
            ("format-small", ["format", str(small), "--output", str(out / "small.yaml")], small),
            ("i18n-small", ["i18n", str(small)], small),
        ]
    return table


def run_once(argv, cpu, cwd):
    if cpu:
        argv = ["taskset", "-c", cpu] + argv
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpu", default="", help="taskset CPU list, e.g. 6")
    parser.add_argument("--only", default="", help="comma-separated command names (prefixes)")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()

    data = Path(os.environ.get("OXBEAM_TESTDATA_DIR", ROOT.parent / "shared" / "testdata"))
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp)
        table = commands(data / "real", out)
        wanted = [w for w in args.only.split(",") if w]
        if wanted:
            table = [row for row in table if any(row[0] == w or row[0].startswith(w + "-") for w in wanted)]
        print(f"{'command':<22}" + "".join(f"{Path(b).parent.parent.parent.name + '/' + Path(b).name:>36}"
                                            for b in args.binaries))
        for name, argv, source in table:
            size = source.stat().st_size
            cells = []
            results = {b: [] for b in args.binaries}
            for _ in range(args.runs):
                for binary in args.binaries:
                    results[binary].append(run_once([binary] + argv, args.cpu, tmp))
            for binary in args.binaries:
                runs = results[binary]
                wall = statistics.median(r[0] for r in runs) * 1000
                cpu = statistics.median(r[1] for r in runs) * 1000
                rss = max(r[2] for r in runs)
                codes = {r[3] for r in runs}
                code = "" if codes == {0} or codes == {1} else f" exit{sorted(codes)}"
                cells.append(f"{wall:8.1f}ms {cpu:7.1f}cpu {rss / 2**20:6.0f}MiB {rss / size:5.1f}x{code}")
            print(f"{name:<22}" + "".join(f"{c:>36}" for c in cells), flush=True)


if __name__ == "__main__":
    sys.exit(main())
