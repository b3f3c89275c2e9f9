#!/usr/bin/env bash
# Builds the benchmarks in Release, runs every one of them and prints one table: each figure, our
# value, the reference measured in the same run, their ratio and the goal. The raw results stay in
# the build folder (results/<program>.json, results/table.txt).
#
# Exits non-zero only when a benchmark could not be built or run, never because a figure missed its
# goal: benchmarks are measurements, not tests.
#
#   scripts/bench.sh [--markdown]      the table as Markdown (for the README)
#   CORVANEL_BENCH_DIR=...             the build folder (default build/bench)
#   CORVANEL_BENCH_REPETITIONS=N       runs of each benchmark; the table shows the median (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."

format=()
if [ "${1:-}" = "--markdown" ]; then
  format=(--markdown)
fi

bash scripts/deps.sh

build_dir=${CORVANEL_BENCH_DIR:-build/bench}
repetitions=${CORVANEL_BENCH_REPETITIONS:-3}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANEL_BUILD_BENCH=ON \
  -DCORVANEL_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

results="$build_dir/results"
rm -rf "$results"
mkdir -p "$results"

failed=()
export QT_QPA_PLATFORM=offscreen
for source in bench/*_bench.cpp; do
  name=$(basename "$source" .cpp)
  echo "$name" >>"$results/programs.txt"
  program="$build_dir/bin/$name"
  if [ ! -x "$program" ]; then
    failed+=("$name (not built)")
    continue
  fi
  echo "bench: $name" >&2
  # One at a time, so that no benchmark competes with another for the processor or the
  # pseudo-terminals; each gets at most eight minutes (the link benchmark's failure rows wait out reply
  # windows). The table takes the median of the repetitions.
  if ! timeout 480 "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
    --benchmark_repetitions="$repetitions" >"$results/$name.txt" 2>&1; then
    failed+=("$name")
    tail -n 20 "$results/$name.txt" >&2
  fi
done

echo
table_status=0
python3 bench/tools/bench_table.py "$results" "${format[@]}" | tee "$results/table.txt" || table_status=$?

if [ ${#failed[@]} -gt 0 ]; then
  echo "bench: could not run: ${failed[*]}" >&2
  exit 1
fi
if [ "$table_status" -ne 0 ]; then
  echo "bench: some figures could not be computed (see the table)" >&2
  exit 1
fi
