#!/usr/bin/env bash
# Times whole oxbeam processes on the bundled example document: for a
# command-line tool, start-up is most of what a user waits for. Prints the mean
# wall time per run. RUNS sets the number of runs per command (default 50).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-50}
scripts/build.sh release
bin=$PWD/build/release/src/cli/oxbeam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/petstore.yaml "$work/"
cd "$work"

measure() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$bin" "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" -v name="oxbeam $*" \
    'BEGIN { printf "%-55s %8.2f ms per run\n", name, ns / n / 1e6 }'
}

measure --version
measure lint petstore.yaml
measure format --output formatted.yaml petstore.yaml
