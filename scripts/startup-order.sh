#!/usr/bin/env bash
# Writes src/cli/startup-order.txt, the functions that the release link places
# first in the program's code, in that order. A command on a small document
# runs a few hundred kilobytes of code spread over megabytes; each page of it
# the run first touches is a page fault, and gathered at the front they take a
# handful instead of dozens. The list is what each command below runs on the
# example documents (valgrind's call counts), the functions every command runs
# first, then those of each command in turn. Run it again when start-up code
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
profiles=()
for i in "${!runs[@]}"; do
  # Findings and the like end some runs with 1: only the profile counts.
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --demangle=no --compress-strings=no --callgrind-out-file="$work/$i.out" \
    "$bin" ${runs[$i]} >/dev/null 2>&1 || true
  profiles+=("$work/$i.out")
done

python3 - "$bin" "$root/src/cli/startup-order.txt" "${profiles[@]}" <<'EOF'
import re
import sys

program, target, profiles = sys.argv[1], sys.argv[2], sys.argv[3:]
ran = []
for profile in profiles:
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
    ran.append(names)
every = set().union(*ran)
# What every run needs first, then what the first run needs, and so on: the
# runs' key, read left to right, keeps each run's functions close together.
order = sorted(every, key=lambda name: (tuple(name not in names for names in ran), name))
with open(target, "w") as out:
    out.write("# Written by scripts/startup-order.sh: functions placed first in the release\n")
    out.write("# program's code, so that a small run touches few pages of it.\n")
    out.write("".join(name + "\n" for name in order))
EOF
echo "wrote src/cli/startup-order.txt"
