#!/usr/bin/env bash
# Runs each command of the README's code blocks marked "<!-- readme-check: run -->" for at most a few
# seconds, so that a path or an option that drifted from the README fails. A command passes when it
# ends well or is still running when its time is up (a simulated drive serves until stopped); one
# that is not found or ends with an error fails the check. The commands run in a scratch folder
# that shows the repository's files, with the given build folder as build/run (default: build/run,
# which scripts/run.sh makes; scripts/test.sh makes the same layout in build/test).
#
#   scripts/readme-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/run}" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for entry in "$PWD"/*; do
  [ "$(basename "$entry")" = build ] || ln -s "$entry" "$scratch/"
done
mkdir "$scratch/build"
ln -s "$build" "$scratch/build/run"

# The indented lines after each marker, up to the first other text.
commands=$(awk '/<!-- readme-check: run -->/ { marked = 1; next }
                marked && /^    / { print substr($0, 5); next }
                marked && /^[[:space:]]*$/ { next }
                { marked = 0 }' README.md)
if [ -z "$commands" ]; then
  echo "readme-check: README.md marks no commands" >&2
  exit 1
fi

failed=0
while IFS= read -r command; do
  status=0
  (cd "$scratch" && timeout 3 bash -c "$command" </dev/null >/dev/null 2>"$scratch/.stderr") || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "readme-check: ok: $command"
  else
    echo "readme-check: FAILED (exit $status): $command" >&2
    sed 's/^/    /' "$scratch/.stderr" >&2
    failed=1
  fi
done <<<"$commands"
exit "$failed"
