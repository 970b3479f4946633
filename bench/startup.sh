#!/usr/bin/env bash
# Time from launching each program until its window is viewable, under Xvfb.
#   xvfb-run -a bench/startup.sh [BUILD_DIR]      (needs x11-utils for xwininfo)
set -u
build=${1:-build/release}
measure() {  # measure PROGRAM TITLE
  for _ in 1 2 3 4 5; do
    local start end pid
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xwininfo -name "$2" 2>/dev/null | grep -q IsViewable; do :; done
    end=$(date +%s%N)
    echo "$(basename "$1") $(((end - start) / 1000000)) ms"
    kill "$pid"
    wait "$pid" 2>/dev/null
  done
}
measure "$build/fractor/fractor" "Разложение на простые дроби"
measure "$build/mirrix/mirrix" "Матрица инволюции"
