# Sourced by the program tests: a private home, configuration, data and runtime folder for one run
# of the real program under a virtual X server, its settings file, and waits on its windows.
#   program_setup SHOW_INFO_AFTER_LOAD   (0 or 1); sets work, ini, HOME and the XDG folders
#   start_program PROGRAM FIXTURE        the fixture copied to $project, the program started ($pid)
#                                        and its main window shown; its output in $work/first.log
#   wait_for_title TEXT SECONDS          a window whose title contains TEXT
#   wait_for_window REGEX SECONDS        a shown window whose title matches REGEX
#   wait_for_no_window REGEX SECONDS     no shown window whose title matches REGEX
#   wait_for_end PID SECONDS             the process ends; its exit status in $ended_with

program_setup() {
  work=$(mktemp -d)
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/Tervane" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  # Sanitizer builds: the desktop's own libraries keep a few bytes until the end, which is not ours.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  # No disclaimer, the update's first-start page already seen and no update check; the project
  # information after a load only when asked for.
  ini="$XDG_CONFIG_HOME/Tervane/PLOX.ini"
  local key='SOFTWARE\TERVANE\PLOX\SETUP'
  {
    printf '[HKEY_CURRENT_USER]\r\n'
    printf '%s\\PRG\\ShowDisclaimer=0\r\n' "$key"
    printf '%s\\PRG\\L8=%s\r\n' "$key" "$1"
    printf '%s\\AutomaticUpdate\\UpdateNotification\\FirstTimeStartID=IHR4739_QYL_599\r\n' "$key"
    printf '%s\\AutomaticUpdate\\UpdateNotification\\UpdateNotification=0\r\n' "$key"
  } >"$ini"
}

start_program() {
  project="$work/projects/Smoke Pump.PLOXProj"
  mkdir -p "$work/projects"
  cp "$2" "$project"
  "$1" >"$work/first.log" 2>&1 &
  pid=$!
  if ! wait_for_title "Tervane Corvanel 2010 (Brennox Edition)" 60; then
    echo "the program's output:" >&2
    cat "$work/first.log" >&2
    return 1
  fi
}

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds, tried every tenth of a second.
wait_until() {
  local tenths=$(($1 * 10)) i
  shift
  for i in $(seq 1 "$tenths"); do
    if "$@"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

title_listed() { xwininfo -root -tree 2>/dev/null | grep -F -q "$1"; }
window_shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
window_gone() { ! window_shown "$1"; }
process_gone() { ! kill -0 "$1" 2>/dev/null; }

wait_for_title() {
  wait_until "$2" title_listed "$1" && return 0
  echo "no window titled \"$1\"" >&2
  xwininfo -root -tree >&2 || true
  return 1
}

wait_for_window() {
  wait_until "$2" window_shown "$1" && return 0
  echo "no window shown titled like \"$1\"" >&2
  xwininfo -root -tree >&2 || true
  return 1
}

wait_for_no_window() {
  wait_until "$2" window_gone "$1" && return 0
  echo "a window titled like \"$1\" stays" >&2
  return 1
}

wait_for_end() {
  if ! wait_until "$2" process_gone "$1"; then
    echo "the program did not end within $2 s" >&2
    return 1
  fi
  ended_with=0
  wait "$1" || ended_with=$?
}
