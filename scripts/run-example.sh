#!/usr/bin/env bash
# Installs what is missing, builds the release binary, lints the bundled
# example document and formats it as JSON.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
# The output goes to the build tree, so the bundled document stays as it is;
# run there, so that the trace file lands there too.
out=build/release/example
mkdir -p "$out"
oxbeam="$PWD/build/release/src/cli/oxbeam"
example="$PWD/examples/petstore.yaml"
echo "Linting examples/petstore.yaml with the recommended rules:"
# lint exits with 1 when it finds an error, as it should fail a CI step, and
# with 2 when it cannot check at all; the example has errors, so the exit
# code is shown and the script goes on, unless the run itself failed.
status=0
(cd "$out" && "$oxbeam" lint "$example") || status=$?
echo "oxbeam lint exited with $status (0: no errors, 1: errors found, 2: the run failed)"
if [ "$status" -gt 1 ]; then exit "$status"; fi
(cd "$out" && "$oxbeam" format --output petstore.json "$example")
echo "Formatted examples/petstore.yaml as JSON into $out/petstore.json:"
cat "$out/petstore.json"
