#!/usr/bin/env bash
# Compiles a generated Spring tree with javac against the Debian jars, reads
# its records and handler mappings back (compared with the expected listing;
# "-" only asks that every record reads back the same) and runs its test
# stubs. Values of <tree>.values (a class name and a JSON value a line), when
# there is such a file, go through Jackson into their records and back. Exit
# 77 (skipped) when javac is missing.
set -euo pipefail
tree=$1
expected=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v javac >/dev/null; then
  echo "javac not found: the generated Java is not compiled"
  exit 77
fi
jars=/usr/share/java
classpath=
for jar in spring3-web spring3-context spring3-core jakarta-validation-api jackson-annotations \
  junit-jupiter-api junit-platform-commons opentest4j apiguardian-api; do
  [ -f "$jars/$jar.jar" ] || { echo "missing $jars/$jar.jar (scripts/install-deps.sh installs it)"; exit 1; }
  classpath=$classpath${classpath:+:}$jars/$jar.jar
done
runtime=$classpath:$jars/jackson-databind.jar:$jars/jackson-core.jar
# Each JVM here lives for seconds: compiling its own hot code with the
# optimising compiler, on a thread per core, costs more than it gives (the
# real document's javac took 2.5 times the CPU), and a run that shares two
# cores with the other tests waits on it.
jvm=(-XX:TieredStopAtLevel=1 -XX:+UseSerialGC -XX:CICompilerCount=1)
javac=(javac "${jvm[@]/#/-J}" --release 17 -encoding UTF-8 -Xlint:all -Werror)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -d '' sources < <(find "$tree/src" "$here/stubs" -name '*.java' -print0)
"${javac[@]}" -cp "$classpath" -d "$work/classes" "${sources[@]}"
"${javac[@]}" -cp "$runtime" -d "$work/check" "$here/TreeCheck.java"
values=()
[ -f "$tree.values" ] && values=("$tree.values")
java "${jvm[@]}" -cp "$work/check:$work/classes:$runtime" TreeCheck "$work/classes" "${values[@]}" > "$work/check.out"
if [ "$expected" = "-" ]; then
  grep -v '^record \|^mapping \|^value ' "$work/check.out" && exit 1
elif [ "${OXBEAM_UPDATE_GOLDENS:-}" = "1" ]; then
  cp "$work/check.out" "$expected"
else
  diff -u "$expected" "$work/check.out"
fi
java "${jvm[@]}" -jar "$jars/junit-platform-console-standalone.jar" --disable-banner --details=summary \
  --class-path "$work/classes:$classpath" --scan-class-path > "$work/junit.out" ||
  { cat "$work/junit.out"; exit 1; }
