#!/usr/bin/env bash
# The real program under a virtual X server: it starts on the standard database, a second start
# hands a project file over and ends at once, the running program opens it (its name shows in the
# window title), and SIGTERM closes it the orderly way (exit 0, the file first in the recent list).
# With --installed PREFIX the program installed there is started instead of the build's.
#   program_smoke.sh BUILD_BIN_DIR FIXTURE [--installed PREFIX]
set -euo pipefail
bin_dir=$1
fixture=$2
program="$bin_dir/corvanel"
if [ "${3:-}" = "--installed" ]; then
  program="$4/bin/corvanel"
fi
. "$(dirname "$0")/program_common.sh"

program_setup 0
trap 'if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
start_program "$program" "$fixture"

# A second start with the project: hands it over and ends without a window.
(cd "$work/projects" && timeout 30 "$program" "Smoke" "Pump.PLOXProj") >"$work/second.log" 2>&1
echo "smoke: the second start ended with $?"
wait_for_title "Smoke Pump.PLOXProj - Tervane Corvanel" 30

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
  echo "smoke: the program ended with $status" >&2
  cat "$work/first.log" >&2
  exit 1
fi
if ! grep -a -F -q "FILE_HISTORY\\F1=$project" "$ini"; then
  echo "smoke: F1 is not the handed-over project" >&2
  cat "$ini" >&2
  exit 1
fi
echo "smoke: passed"
