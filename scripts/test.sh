#!/usr/bin/env bash
# Installs the dependencies, builds everything (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs the whole test suite. This is the command the README names for running the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${CORVANEL_BUILD_DIR:-build/test}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The benchmarks are built too (not run): a change of an interface cannot leave one broken, and the
# generated databases they use are checked like the standard one (about 20 s more from scratch).
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANEL_SANITIZE=ON -DCORVANEL_BUILD_BENCH=ON \
  "${launcher[@]}"
cmake --build "$build_dir" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
# The link and recorder tests run against a simulated drive in real time; on a loaded machine one of
# them can miss its time once, so a failed test runs once more before it counts as failed.
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 --repeat until-pass:2
