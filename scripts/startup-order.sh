#!/usr/bin/env bash
# Writes src/cli/startup-order.txt, the functions that the release link places
# first in the program's code, in that order. A command on a small document
# runs a few hundred kilobytes of code spread over megabytes; each page of it
# the run first touches is a page fault, and gathered at the front they take a
# handful instead of dozens; the same goes for the data that the start-up
# sets. The list is what each command below runs and touches on the example
# documents (valgrind's call counts and memory trace), what every command
# needs first, then what each command needs in turn. Run it again when start-up code
# has moved much: a name that no longer exists is passed over by the link, and
# a new function is only placed with the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v valgrind >/dev/null 2>&1; then
  echo "startup-order.sh needs valgrind (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
scripts/build.sh release
root=$PWD
bin=$root/build/release/src/cli/oxbeam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# i18n writes the document it reads: copies keep the examples as they are.
cp examples/petstore.yaml examples/petstore-v2.yaml "$work/"
cd "$work"
pet=$work/petstore.yaml
pet2=$work/petstore-v2.yaml

# The order of these runs is the order of preference: what the first runs
# comes before what only a later one does.
runs=(
  "--version"
  "lint $pet"
  "format $pet --output pet.json"
  "diff $pet $pet2"
  "i18n $pet"
  "generate data $pet --pointer /components/schemas/Pet --output samples.json"
  "generate client fetch $pet -o fetch"
  "generate doc html $pet -o site"
  "generate server express $pet -o express"
  "generate server nestjs $pet -o nestjs"
  "generate server spring $pet -o spring"
  "generate doc markdown $pet -o markdown"
  "credits"
  "--help"
)
# Last, the read and lint of a large document, where there is one: what only
# it runs (the sort of a large object, the growth of the model's tables)
# comes after everything the small runs need, rather than scattered among
# the rest of the code.
large=$root/../shared/testdata/real/api.github.com.json
if [ -f "$large" ]; then
  runs+=("lint $large")
fi
# Which data each run touches comes from valgrind's trace of every load and
# store, which is slow: the first runs give nearly all of it (what the
# program sets up at start, the reading of a document, a report).
traced=4
cat >"$work/touched.py" <<'EOF'
import subprocess
import sys

# The program's own segments; the trace also holds the stack, the heap and
# the shared libraries.
segments = []
for line in subprocess.run(["readelf", "-lW", sys.argv[1]], capture_output=True, text=True, check=True).stdout.splitlines():
    fields = line.split()
    if fields and fields[0] == "LOAD":
        start = int(fields[2], 16)
        segments.append((start, start + int(fields[5], 16)))
seen = set()
for line in sys.stdin:
    # " S 04a1f3c8,8": a store; L a load, M both; I an instruction.
    if len(line) < 4 or line[0] != " " or line[1] not in "SLM":
        continue
    address = int(line[3 : line.index(",")], 16)
    if address not in seen and any(start <= address < end for start, end in segments):
        seen.add(address)
        print(f"{address:x}")
EOF
code=()
data=()
for i in "${!runs[@]}"; do
  # Findings and the like end some runs with 1: only the profile counts.
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --demangle=no --compress-strings=no --callgrind-out-file="$work/$i.out" \
    "$bin" ${runs[$i]} >/dev/null 2>&1 || true
  code+=("$work/$i.out")
  if ((i < traced)); then
    # shellcheck disable=SC2086
    { valgrind --tool=lackey --trace-mem=yes --log-fd=3 "$bin" ${runs[$i]} 3>&1 >/dev/null 2>/dev/null || true; } |
      python3 "$work/touched.py" "$bin" >"$work/$i.data"
    data+=("$work/$i.data")
  fi
done

python3 - "$bin" "$root/src/cli/startup-order.txt" "${#code[@]}" "${code[@]}" "${data[@]}" <<'EOF'
import bisect
import re
import subprocess
import sys

program, target, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
code, data = sys.argv[4 : 4 + count], sys.argv[4 + count :]


def functions(profile):
    names, current = set(), None
    with open(profile) as lines:
        for line in lines:
            if line.startswith("ob="):
                current = line[3:].strip()
            elif line.startswith("fn=") and current == program:
                # callgrind marks recursion levels as name'2.
                name = re.sub(r"'\d+$", "", line[3:].strip())
                if not name.startswith("0x") and not name.startswith("("):
                    names.add(name)
    return names


# The program's data objects, by address.
objects = []
for line in subprocess.run(["nm", "-S", "-n", program], capture_output=True, text=True, check=True).stdout.splitlines():
    fields = line.split()
    if len(fields) == 4 and fields[2] in "bBdDrRVu":
        objects.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
starts = [start for start, _, _ in objects]


def objectsTouched(trace):
    names = set()
    with open(trace) as lines:
        for line in lines:
            address = int(line, 16)
            at = bisect.bisect_right(starts, address) - 1
            if at >= 0 and address < objects[at][0] + max(objects[at][1], 1):
                names.add(objects[at][2])
    return names


def ordered(runs):
    # What every run needs first, then what the first run needs, and so on:
    # the runs' key, read left to right, keeps each run's part close together.
    every = set().union(*runs)
    return sorted(every, key=lambda name: (tuple(name not in names for names in runs), name))


# The C library picks each string function's variant for the processor at
# start, and valgrind shows no AVX-512: on a processor that has it the
# program runs the _evex and _avx512 variants of what the profiles name.
# Those follow the functions the runs need, as one group, rather than lying
# at the far end of the code, where each took a page fault of its own.
def processorVariants(names):
    symbols = set()
    for line in subprocess.run(["nm", program], capture_output=True, text=True, check=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTiW":
            symbols.add(fields[2])
    stems = {m.group(1) for m in map(re.compile(r"^(__\w+?)_(?:avx2|avx|sse2|sse42|ssse3)(?:_\w+)?$").match, names) if m}
    wanted = re.compile(r"^(__\w+?)_(?:evex|avx512)\w*$")
    return sorted(
        symbol
        for symbol in symbols
        if symbol not in names and (m := wanted.match(symbol)) and m.group(1) in stems
    )


with open(target, "w") as out:
    out.write("# Written by scripts/startup-order.sh: functions and data placed first in\n")
    out.write("# the release program, so that a small run touches few pages of it.\n")
    functionOrder = ordered([functions(profile) for profile in code])
    out.write("".join(name + "\n" for name in functionOrder))
    out.write("".join(name + "\n" for name in processorVariants(set(functionOrder))))
    out.write("".join(name + "\n" for name in ordered([objectsTouched(trace) for trace in data])))
EOF
echo "wrote src/cli/startup-order.txt"
