#!/usr/bin/env bash
# mathpic --batch over the typical formulas (bench/typical.txt, repeated), files written: PNG
# files a second on one core and on every core the program may use, start-up included, and
# the start-up alone.
#   bench/batch.sh [MATHPIC] [REPEATS] [CPU]
# MATHPIC defaults to build/release/tools/mathpic, REPEATS to 400 (about 10,000 files), CPU
# (the core of the one-core run) to 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mathpic=${1:-$here/../build/release/tools/mathpic}
repeats=${2:-400}
cpu=${3:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$repeats"); do grep -v '^#' "$here/typical.txt" | cut -f2-; done >"$work/corpus.txt"
lines=$(wc -l <"$work/corpus.txt")
export QT_QPA_PLATFORM=offscreen

seconds() { # seconds INPUT COMMAND...: the wall time of one run, the output folder fresh
  local input=$1
  shift
  rm -rf "$work/out"
  local start end
  start=$(date +%s.%N)
  "$@" --batch "$work/out" <"$input" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

: >"$work/empty.txt"
startup=$(seconds "$work/empty.txt" taskset -c "$cpu" "$mathpic" --jobs 1)
one=$(seconds "$work/corpus.txt" taskset -c "$cpu" "$mathpic" --jobs 1)
all=$(seconds "$work/corpus.txt" "$mathpic")
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ n += ($2 == "" ? 1 : $2 - $1 + 1) } END { print n }')
awk -v n="$lines" -v startup="$startup" -v one="$one" -v all="$all" -v cores="$cores" 'BEGIN {
  printf "start-up: %.3f s\n", startup
  printf "one core (--jobs 1): %d files in %.3f s, %.0f files/s\n", n, one, n / one
  printf "every core (%d): %d files in %.3f s, %.0f files/s\n", cores, n, all, n / all
}'
