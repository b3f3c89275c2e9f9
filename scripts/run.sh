#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it on the standard drive database.
#
#   scripts/run.sh [PROJECT.PLOXProj]                    the program
#   scripts/run.sh --simulated-drive [PROJECT.PLOXProj]  also a simulated drive (the standard
#                                                         database's TVC series, its motor running)
#                                                         on a pseudo-terminal;
#                                                         its port and station are printed, and it
#                                                         stops with the program
#   CORVANEL_RUN_DIR=...                                 the build folder (default build/run)
set -euo pipefail
cd "$(dirname "$0")/.."

# The program is a desktop window: without a display it could only end in Qt's own abort text.
# (A platform chosen with QT_QPA_PLATFORM, such as offscreen or vnc, needs no display.)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "no display: run it inside a desktop session, or under xvfb-run" >&2
  exit 1
fi

simulated=0
args=()
for a in "$@"; do
  case "$a" in
    --simulated-drive) simulated=1 ;;
    *) args+=("$a") ;;
  esac
done

bash scripts/deps.sh

build_dir=${CORVANEL_RUN_DIR:-build/run}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANEL_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

bin="$build_dir/bin"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [ "$simulated" -eq 1 ]; then
  sim_out=$(mktemp)
  "$bin/drivesim" --series TVC --running >"$sim_out" 2>&1 &
  sim_pid=$!
  port=""
  for _ in $(seq 1 50); do
    port=$(head -n 1 "$sim_out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  rm -f "$sim_out"
  if [ -z "$port" ]; then
    echo "run: the simulated drive did not start" >&2
    exit 1
  fi
  echo "Simulated drive: port $port, station 31."
  echo "In \"Drive and Communications Setup\" > Communication Setup, type $port as the port and 31 as the address;"
  echo "the setup window's summary shows the station in hexadecimal: [ $port :1F ]."
fi

"$bin/corvanel" "${args[@]}"
