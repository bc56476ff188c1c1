#!/usr/bin/env python3
"""Whole-process figures: runs each command several times and prints medians.

    bench/commands.py [--runs N] [--cpu LIST] [--only NAME,...] BINARY [BINARY...]

With several binaries (an old and a new build, say) the runs are interleaved,
so that a machine whose load changes while it runs treats both alike. Each
line gives the median wall time, the median user+system time and the largest
peak resident size, and its ratio to the size of the input file; then the
wall time as a ratio to `python3 json.load` of the same JSON file, or, for
the example document, what the run takes beyond `/bin/true`: the reference
runs in turn with the binaries of each line (alone on its own "json-load-*"
and "true" lines).

--cpu pins every run: a line that names a number of cores ("diff-status-2cores")
takes that many CPUs from the front of the list, the others take the first.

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

# The reference lines run the same program for every binary.
JSON_LOAD = ["python3", "-c", "import json, sys; json.load(open(sys.argv[1], 'rb'))"]
TRUE = ["/bin/true"]


class Row:
    def __init__(self, name, argv, source, cores=1, reference=False):
        self.name, self.argv, self.source, self.cores, self.reference = name, argv, source, cores, reference


def commands(real: Path, out: Path):
    config = ROOT / "tests" / "real_documents"
    doc = real / "api.github.com.json"
    yaml = real / "api.github.com.yaml"
    deref = real / "api.github.com.deref.json"
    older, newer = real / "ghes-3.17.json", real / "ghes-3.18.json"
    small = ROOT / "tests" / "openapi" / "roundtrip" / "golden" / "examples" / "v3.0" / "petstore-expanded.json"
    rec = ["lint", "--config", str(config / "lint-recommended.yaml")]
    every = ["lint", "--config", str(config / "lint-all.yaml")]
    # Reading and modelling alone: lint with no rule.
    none = ["lint", "--config", str(ROOT / "bench" / "lint-none.yaml")]
    table = [Row(f"json-load-{path.stem}", JSON_LOAD + [str(path)], path, reference=True)
             for path in (doc, newer, deref) if path.exists()]
    for name, path in (("json", doc), ("yaml", yaml), ("deref", deref)):
        table += [
            Row(f"read-{name}", none + [str(path)], path),
            Row(f"lint-{name}", rec + [str(path)], path),
            Row(f"lint-all-{name}", every + [str(path)], path),
            Row(f"format-json-{name}", ["format", str(path), "--output", str(out / "out.json")], path),
            Row(f"format-yaml-{name}", ["format", str(path), "--output", str(out / "out.yaml")], path),
            Row(f"i18n-{name}", ["i18n", str(path)], path),
        ]
    generate = ["--config", str(config / "generate.yaml"), "-o", str(out / "generated")]
    for name, path in (("json", doc), ("deref", deref)):
        table += [
            Row(f"fetch-{name}", ["generate", "client", "fetch", str(path)] + generate, path),
            Row(f"express-{name}", ["generate", "server", "express", str(path)] + generate, path),
            Row(f"doc-html-{name}", ["generate", "doc", "html", str(path), "--config", str(config / "generate.yaml"),
                                     "-o", str(out / "site")], path),
        ]
    # Samples of one schema: what it reaches, not the whole document.
    data = ["generate", "data", str(doc), "--config", str(config / "generate.yaml"),
            "--pointer", "/components/schemas/full-repository", "--output", str(out / "samples.json")]
    table += [Row("data-one-json", data, doc), Row("data-one-json-10000", data + ["-n", "10000"], doc)]
    # A schema of a typical size (a sample of about 1 KB): ten thousand of
    # them should cost little more than one.
    user = ["generate", "data", str(doc), "--config", str(config / "generate.yaml"),
            "--pointer", "/components/schemas/simple-user", "--output", str(out / "users.json")]
    table += [Row("data-user-json", user, doc), Row("data-user-json-10000", user + ["-n", "10000"], doc)]
    # The two GHES releases, one report of each kind; the status also on two
    # cores, where the two documents are read at once, beside the read of one.
    if older.exists() and newer.exists():
        diff = ["diff", "--config", str(config / "diff.yaml")]
        table.append(Row("read-ghes", none + [str(newer)], newer))
        for report in ("status", "changelog", "detailed"):
            table.append(Row(f"diff-{report}", diff + ["--report", report, str(older), str(newer)], newer))
        table.append(Row("diff-status-2cores", diff + ["--report", "status", str(older), str(newer)], newer, cores=2))
    if small.exists():
        table += [
            Row("lint-small", rec + [str(small)], small),
            Row("lint-all-small", every + [str(small)], small),
            Row("format-small", ["format", str(small), "--output", str(out / "small.yaml")], small),
            Row("i18n-small", ["i18n", str(small)], small),
        ]
    # Every command on the example document, against a process that does nothing.
    pet = ROOT / "examples" / "petstore.yaml"
    pet2 = ROOT / "examples" / "petstore-v2.yaml"
    table += [
        Row("true", TRUE, pet, reference=True),
        Row("pet-version", ["--version"], pet),
        Row("pet-lint", ["lint", str(pet)], pet),
        Row("pet-format", ["format", str(pet), "--output", str(out / "pet.json")], pet),
        Row("pet-diff", ["diff", str(pet), str(pet2)], pet),
        Row("pet-i18n", ["i18n", str(pet)], pet),
        Row("pet-data", ["generate", "data", str(pet), "--pointer", "/components/schemas/Pet", "--output",
                         str(out / "pet-samples.json")], pet),
        Row("pet-fetch", ["generate", "client", "fetch", str(pet), "-o", str(out / "pet-fetch")], pet),
        Row("pet-doc-html", ["generate", "doc", "html", str(pet), "-o", str(out / "pet-site")], pet),
    ]
    return table


def run_once(argv, cpus, cwd):
    if cpus:
        argv = ["taskset", "-c", cpus] + argv
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpu", default="", help="taskset CPU list, e.g. 6 or 6,7")
    parser.add_argument("--only", default="", help="comma-separated command names (prefixes)")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    cpus = [c for c in args.cpu.split(",") if c]
    # The runs start in a scratch directory.
    args.binaries = [str(Path(b).resolve()) for b in args.binaries]

    data = Path(os.environ.get("OXBEAM_TESTDATA_DIR", ROOT.parent / "shared" / "testdata"))
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp)
        table = [row for row in commands(data / "real", out) if row.source.exists()]
        wanted = [w for w in args.only.split(",") if w]
        if wanted:
            table = [row for row in table
                     if row.reference or any(row.name == w or row.name.startswith(w + "-") for w in wanted)]
            # The references of the lines kept.
            sources = {row.source for row in table if not row.reference}
            pets = any(row.name.startswith("pet-") for row in table)
            table = [row for row in table if not row.reference or
                     (row.source in sources and (row.argv is not TRUE or pets))]
        print(f"{'command':<22}" + "".join(f"{Path(b).parent.parent.parent.name + '/' + Path(b).name:>48}"
                                            for b in args.binaries))
        # The reference of each line: json.load of its file, or /bin/true for
        # the example document.
        references = {row.source: row.argv for row in table if row.reference}
        for row in table:
            size = row.source.stat().st_size
            pinned = ",".join(cpus[:row.cores])
            reference = None if row.reference else references.get(row.source)
            # The reference runs in turn with the binaries, so that its figure
            # and theirs see the same load.
            programs = [None] if row.reference else args.binaries + ([None] if reference else [])
            results = {b: [] for b in programs}
            # Each run starts with the next program in turn. The run that
            # follows the reference (json.load of a large file) meets a colder
            # machine: the kernel gathers the memory that python left into huge
            # pages again, which cost a read of the 53 MB file twice its time.
            # Taking turns alone gave one binary that run in two rounds of
            # three, so an untimed run of the binary next in turn takes it.
            for run in range(args.runs):
                turn = run % len(programs)
                order = programs[turn:] + programs[:turn]
                for place, binary in enumerate(order):
                    argv = (row.argv if row.reference else reference) if binary is None else [binary] + row.argv
                    results[binary].append(run_once(argv, pinned, tmp))
                    if binary is None and not row.reference and len(programs) > 1:
                        following = order[(place + 1) % len(order)]
                        following = following if following is not None else args.binaries[0]
                        run_once([following] + row.argv, pinned, tmp)
            base = statistics.median(r[0] for r in results[None]) * 1000 if reference else None
            cells = []
            for binary in (programs if row.reference else args.binaries):
                runs = results[binary]
                wall = statistics.median(r[0] for r in runs) * 1000
                cpu = statistics.median(r[1] for r in runs) * 1000
                rss = max(r[2] for r in runs)
                codes = {r[3] for r in runs}
                code = "" if codes == {0} or codes == {1} else f" exit{sorted(codes)}"
                if base is None:
                    versus = ""
                elif reference is TRUE:
                    versus = f"{wall - base:+5.1f}ms"
                else:
                    versus = f"{wall / base:6.3f}x"
                cells.append(f"{wall:8.1f}ms {cpu:7.1f}cpu {rss / 2**20:6.0f}MiB {rss / size:5.1f}x {versus:>7}{code}")
            print(f"{row.name:<22}" + "".join(f"{c:>48}" for c in cells), flush=True)

if __name__ == "__main__":
    sys.exit(main())
