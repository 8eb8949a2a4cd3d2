#!/usr/bin/env bash
# The auto-rotation of the 3-D gamut view in the main window on a virtual X server: steps
# counted over two seconds; each may cost its 50 ms pause, one render (under 30 ms) and
# 5 ms more. Usage: bench/autorotate.sh [build folder]
set -euo pipefail
build=${1:-build}
bench=$(cd "$build" && pwd)/bin/cw_bench
out=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
        "$bench" --benchmark_filter='^BM_AutoRotateGamutView' 2>&1)
echo "$out" | grep -E "BM_AutoRotate|error" || true
echo "$out" | grep -q "goal met"
