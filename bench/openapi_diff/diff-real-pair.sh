#!/usr/bin/env bash
# Times whole `oxbeam diff` processes on the two real GHES releases (one core):
# wall time and peak memory per report, and the split of one run by its trace
# spans. RUNS sets the number of runs per report (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${RUNS:-5}
scripts/build.sh release
bin=$PWD/build/release/src/cli/oxbeam
config=$PWD/tests/real_documents/diff.yaml
real=$(cd ../shared/testdata/real 2>/dev/null && pwd || echo "${OXBEAM_TESTDATA_DIR:?}/real")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for report in changelog detailed; do
  best=
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o time.txt taskset -c 0 "$bin" diff --config "$config" --report "$report" \
      "$real/ghes-3.17.json" "$real/ghes-3.18.json" >/dev/null || true
    read -r seconds kb < <(tail -n 1 time.txt)
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; peak=$kb; fi
  done
  printf '%-10s best %6.3f s, peak %6.1f MB\n' "$report" "$best" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
  # The stages of the last run, from its trace.
  awk '/^  name / { name = $3 } /^  duration / { printf "  %-16s %7.3f s\n", name, $3 / 1e9 }' .oxbeam.telemetry
done
