#!/usr/bin/env bash
# SIGTERM while a modal dialog is open ends the real program promptly with 0, and loses no work:
#  1. the project information that a load opens is up (nothing modified): the program ends, the
#     project heads the recent list and no recovery file is written;
#  2. the project was modified and a second hand-over of it asks "Save active project?": the program
#     ends without an answer, the project's own file is untouched, and the modified project is in a
#     recovery file in the user's data folder that heads the recent list.
#   program_terminate.sh BUILD_BIN_DIR FIXTURE
set -euo pipefail
program="$(cd "$1" && pwd)/corvanel"
fixture=$2
. "$(dirname "$0")/program_common.sh"
# Generous: a sanitizer build on a machine shared with other builds.
bound=60

fail() {
  echo "terminate: $*" >&2
  cat "$work/first.log" >&2 || true
  cat "$ini" >&2 || true
  exit 1
}

# start_with_project: the program, then the project handed over by a second start; the project
# information window opens after the load.
start_with_project() {
  program_setup 1
  start_program "$program" "$fixture"
  hand_over
  wait_for_window '^Project Information' 30
}

hand_over() {
  (cd "$work/projects" && timeout 30 "$program" "Smoke Pump.PLOXProj") >"$work/second.log" 2>&1
}

terminate_within_bound() {
  kill -TERM "$pid"
  wait_for_end "$pid" "$bound" || fail "no end within $bound s after SIGTERM"
  pid=""
  [ "$ended_with" -eq 0 ] || fail "the program ended with $ended_with"
}

recovered() { find "$XDG_DATA_HOME" -name 'Recovered *.PLOXProj' -print; }

trap 'if [ -n "${pid:-}" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "${work:-}"' EXIT

# 1. A modal dialog over an unmodified project.
start_with_project
terminate_within_bound
grep -a -F -q "FILE_HISTORY\\F1=$project" "$ini" || fail "F1 is not the project"
[ -z "$(recovered)" ] || fail "a recovery file for an unmodified project: $(recovered)"
rm -rf "$work"
echo "terminate: a dialog over an unmodified project: passed"

# 2. The save question over a modified project.
start_with_project
dialog=$(xdotool search --onlyvisible --name '^Project Information' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Terminated Pump"
xdotool key Return
wait_for_no_window '^Project Information' 30
hand_over
wait_for_window '^Tervane Corvanel$' 30
terminate_within_bound
cmp -s "$fixture" "$project" || fail "the project's own file was changed"
file=$(recovered)
[ "$(printf '%s\n' "$file" | grep -c .)" -eq 1 ] || fail "not one recovery file: $file"
grep -a -F -q "Terminated Pump" "$file" || fail "the recovery file lacks the modified name"
grep -a -F -q "FILE_HISTORY\\F1=$file" "$ini" || fail "F1 is not the recovery file"
grep -a -F -q "FILE_HISTORY\\F2=$project" "$ini" || fail "F2 is not the project"
echo "terminate: the save question over a modified project: passed"
