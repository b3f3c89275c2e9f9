#!/bin/sh
# Writes a generated drive database with ploxgen and checks it like the standard database.
# Usage: check_large_database.sh <ploxgen> <source dir> [parameters monitors faults]
set -e
ploxgen="$1"
source_dir="$2"
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$ploxgen" "$dir/BENCH.PLOXDATA" "$@"
python3 "$source_dir/data/standard/gen/check_standard.py" --open "$dir/BENCH.PLOXDATA" --quick
