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

work=$(mktemp -d)
trap 'if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tervane" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# Sanitizer builds: the desktop's own libraries keep a few bytes until the end, which is not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# No disclaimer, no project information after a load, the update's first-start page already seen
# and no update check.
ini="$XDG_CONFIG_HOME/Tervane/PLOX.ini"
key='SOFTWARE\TERVANE\PLOX\SETUP'
{
  printf '[HKEY_CURRENT_USER]\r\n'
  printf '%s\\PRG\\ShowDisclaimer=0\r\n' "$key"
  printf '%s\\PRG\\L8=0\r\n' "$key"
  printf '%s\\AutomaticUpdate\\UpdateNotification\\FirstTimeStartID=IHR4739_QYL_599\r\n' "$key"
  printf '%s\\AutomaticUpdate\\UpdateNotification\\UpdateNotification=0\r\n' "$key"
} >"$ini"
project="$work/projects/Smoke Pump.PLOXProj"
mkdir -p "$work/projects"
cp "$fixture" "$project"

wait_for_title() { # wait_for_title TEXT SECONDS
  local i
  for i in $(seq 1 $(($2 * 10))); do
    if xwininfo -root -tree 2>/dev/null | grep -F -q "$1"; then
      return 0
    fi
    sleep 0.1
  done
  echo "smoke: no window titled \"$1\"" >&2
  xwininfo -root -tree >&2 || true
  return 1
}

"$program" >"$work/first.log" 2>&1 &
pid=$!
wait_for_title "Tervane Corvanel 2010 (Brennox Edition)" 60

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
