#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder, seeds each from the test fixtures and its
# stored seeds, and runs each for a number of seconds. Fails on any crash, leak, undefined behaviour
# or time-out; the input that failed is copied to fuzz/seeds/<target>/ so that every later run (and
# the commit that fixes it) replays it as a regression case.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, every target
#   CORVANEL_FUZZ_DIR=...                     the build folder (default build/fuzz)
#   CORVANEL_FUZZ_JOBS=N                      targets fuzzed at the same time (default: nproc / 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

bash scripts/deps.sh

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

build_dir=${CORVANEL_FUZZ_DIR:-build/fuzz}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORVANEL_BUILD_FUZZ=ON -DCORVANEL_SANITIZE=ON -DCORVANEL_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
# The database fuzz target is seeded with databases that the program's builder makes.
build_targets=("${targets[@]}")
for target in "${targets[@]}"; do
  if [ "$target" = drive_database_fuzz ]; then build_targets+=(corvanel_dbbuild); fi
done
cmake --build "$build_dir" --parallel "$(nproc)" --target "${build_targets[@]}"

# The seeds a target starts from, besides its stored seeds and the corpus of earlier runs.
fixture_seeds() {
  local target=$1 into=$2
  case "$target" in
    project_file_fuzz)
      cp tests/fixtures/*.PLOXProj "$into"/
      ;;
    drive_database_fuzz)
      # The fixture databases and the standard database, built from their SQL by the program's own
      # builder.
      for fixture in tests/fixtures/*.sql; do
        "$build_dir/tools/corvanel_dbbuild" "$into/$(basename "$fixture" .sql).PLOXDATA" data/schema.sql \
          "$fixture" >/dev/null 2>&1 || true
      done
      "$build_dir/tools/corvanel_dbbuild" "$into/PLOX_STD.PLOXDATA" data/schema.sql data/standard/*.sql \
        >/dev/null 2>&1 || true
      ;;
    reply_check_fuzz)
      # mode, register (2 bytes), station, then the received bytes: the reference frames.
      printf '\x00\x00\x20\x1f\x1f\x03\x02\x12\x34\x1d\x31' >"$into/read-reply"
      printf '\x01\x09\x00\x1f\x1f\x06\x09\x00\x53\x5a\x00\x00' >"$into/write-reply"
      printf '\x02\x00\x20\x1f\x1f\x03\x00\x20\x00\x01\x86\x7e\x1f\x03\x02\x12\x34\x1d\x31' >"$into/echo-read"
      printf '\x00\x00\x20\x1f\x1f\x83\x02\xc1\x34' >"$into/exception"
      ;;
    script_fuzz)
      # The dependency scripts of the fixture and standard databases, one seed per script.
      python3 fuzz/tools/script_seeds.py "$into" tests/fixtures/*.sql data/standard/*.sql 2>/dev/null
      ;;
    rtf_reader_fuzz)
      # Hand-written RTF from other writers, the information of the fixture projects (everything
      # after their information header) and the revision history once it exists.
      cp tests/fixtures/rtf/* "$into"/
      for project in tests/fixtures/*.PLOXProj; do
        awk 'found { print } /^\[PROJECT INFO\]/ { found = 1 }' "$project" >"$into/info-$(basename "$project")"
      done
      if [ -f data/PQZ_VEX_REV.rtf ]; then cp data/PQZ_VEX_REV.rtf "$into"/; fi
      ;;
    report_template_fuzz)
      # The report layouts the program ships.
      cp data/reports/*.html "$into"/
      ;;
    update_control_fuzz)
      # The sample control files, and names the rule must refuse.
      cp tests/fixtures/update/*.inf "$into"/
      printf '../x' >"$into/name-up"
      printf '/etc/x' >"$into/name-absolute"
      printf 'help/Welcome.htm' >"$into/name-nested"
      ;;
    trend_file_fuzz)
      # The golden trend file, and the same file as the reader also meets it: records without
      # milliseconds, "," decimals, LF line ends, a cut last record.
      cp tests/fixtures/*.PLOXTR "$into"/
      for golden in tests/fixtures/*.PLOXTR; do
        name=$(basename "$golden" .PLOXTR)
        sed 's/:[0-9][0-9][0-9];\r$/;\r/' "$golden" >"$into/$name-short.PLOXTR"
        sed 's/\([0-9]\)\.\([0-9][0-9]\)/\1,\2/g' "$golden" >"$into/$name-comma.PLOXTR"
        tr -d '\r' <"$golden" >"$into/$name-lf.PLOXTR"
        head -c -30 "$golden" >"$into/$name-cut.PLOXTR"
      done
      ;;
    *)
      # Targets without their own rule take the fixtures as they are.
      cp tests/fixtures/* "$into"/ 2>/dev/null || true
      ;;
  esac
}

run_target() {
  local target=$1
  local program="$root/$build_dir/bin/$target"
  local work="$root/$build_dir/runs/$target"
  local corpus="$root/$build_dir/corpus/$target"
  local stored="$root/fuzz/seeds/$target"
  rm -rf "$work"
  mkdir -p "$work/fixtures" "$corpus"
  fixture_seeds "$target" "$work/fixtures"
  local seed_dirs=("$work/fixtures")
  if [ -d "$stored" ]; then
    seed_dirs+=("$stored")
  fi
  local dict=()
  for candidate in "fuzz/$target.dict" "fuzz/${target%_fuzz}.dict"; do
    if [ -f "$candidate" ]; then
      dict=(-dict="$root/$candidate")
      break
    fi
  done

  # New inputs go to the corpus (the first folder); the seeds are read only. A single input may
  # take 10 s at most: a hang is a failure like a crash.
  local status=0
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" "${dict[@]}" "$corpus" "${seed_dirs[@]}" >"$work/log.txt" 2>&1) || status=$?

  local found=0
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*; do
    [ -e "$artifact" ] || continue
    case "$(basename "$artifact")" in slow-unit-*) continue ;; esac
    mkdir -p "$stored"
    cp "$artifact" "$stored/"
    echo "fuzz: $target: kept $(basename "$artifact") in fuzz/seeds/$target/ as a regression seed" >&2
    found=1
  done
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -n 1)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "fuzz: $target FAILED (exit $status); the end of its log:" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$work/log.txt" | head -n 20 >&2 || true
    tail -n 30 "$work/log.txt" >&2
    return 1
  fi
  echo "fuzz: $target clean: ${runs:-?} inputs in ${seconds} s, $(find "$corpus" -type f | wc -l) in its corpus"
}

# Targets run side by side, half the cores by default so that the machine stays usable. Each run
# leaves its verdict in a file, which outlives the way the shell reaps its jobs.
jobs=${CORVANEL_FUZZ_JOBS:-$(($(nproc) / 2))}
[ "$jobs" -ge 1 ] || jobs=1
verdicts="$root/$build_dir/verdicts"
rm -rf "$verdicts"
mkdir -p "$verdicts"
failed=()
for target in "${targets[@]}"; do
  if [ ! -x "$build_dir/bin/$target" ]; then
    failed+=("$target (not built)")
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    sleep 1
  done
  (
    verdict=failed
    if run_target "$target"; then verdict=ok; fi
    echo "$verdict" >"$verdicts/$target"
  ) &
done
wait
for target in "${targets[@]}"; do
  if [ -f "$verdicts/$target" ] && [ "$(cat "$verdicts/$target")" != ok ]; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds} s clean"
