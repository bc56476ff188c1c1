#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Skips what is already installed; runs apt-get update at most once.
set -euo pipefail

packages=(
  cmake ninja-build g++ lld pkg-config clang-format
  libfmt-dev nlohmann-json3-dev libyaml-dev
  libhunspell-dev hunspell-en-us
  # The registry of media types (/etc/mime.types) built into the lint rules.
  media-types
  libmd4c-dev libmd4c-html0-dev libutfcpp-dev
  libcli11-dev liburiparser-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # scripts/startup-order.sh counts the functions each command runs with it.
  valgrind
  python3 python3-yaml python3-html5lib
  # A second judge of sample values, with the packages its format checks use.
  python3-jsonschema python3-rfc3987 python3-idna python3-json-pointer
  # The generated Spring trees are compiled and run against these jars.
  libspring-web-java libspring-context-java libjakarta-validation-api-java
  libjackson2-annotations-java libjackson2-databind-java junit5
  # The built documentation sites are opened in it.
  chromium
)
if ! command -v javac >/dev/null; then packages+=(default-jdk-headless); fi

# Tests build generated npm projects. Look for the commands, not the packages:
# a node from another source conflicts with Debian's npm package.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
