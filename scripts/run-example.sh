#!/usr/bin/env bash
# Installs what is missing, builds the release binary and runs it on the
# bundled example document.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
# Until the document commands land, the main job prints the credits.
build/release/src/cli/oxbeam credits
