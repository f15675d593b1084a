#!/usr/bin/env bash
# Start-up to the main board shown: builds the release program, makes the demo data beside a copy
# of it in a temporary folder and times it with hyperfine (apt-get install -y hyperfine).
# RUNS=n sets the number of timed runs (30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release >/dev/null
cmake --build build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen build/release/tools/builder/bankbuilder build data/demo "$work/data" >/dev/null 2>&1
cp build/release/src/app/caikuai-drill "$work/"
cd "$work"
hyperfine --warmup 3 --runs "${RUNS:-30}" -N --export-json "$work/startup.json" \
  'env DRILL_SKIP_SPLASH=1 DRILL_QUIT_WHEN_SHOWN=1 QT_QPA_PLATFORM=offscreen ./caikuai-drill'
# hyperfine shows the mean; the median is in its JSON report.
sed -n 's/.*"median": *\([0-9.e-]*\).*/median: \1 s/p' "$work/startup.json"
