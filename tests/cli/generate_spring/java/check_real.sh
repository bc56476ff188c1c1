#!/usr/bin/env bash
# Generates the Spring tree of a real document and checks it as check_tree.sh
# does, without a listing to compare.
set -euo pipefail
oxbeam=$1
document=$2
config=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v javac >/dev/null || { echo "javac not found: the generated Java is not compiled"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$oxbeam" generate server spring "$document" -c "$config" -o "$out/tree" > "$out/stdout"
bash "$here/check_tree.sh" "$out/tree" -
