#!/usr/bin/env bash
# Takes the pictures of docs/guide.md again from the program itself: builds the program and the bank
# builder (release), makes a fresh copy of the demo data in a temporary folder, and runs the real
# windows there under a virtual display (Xvfb), saving each as docs/pictures/<window>.png.
#   ./scripts/screenshots.sh [OUT_FOLDER]     (default docs/pictures)
# Run it again whenever a window changes. It never touches a learner's data folder. DRILL_BUILD_DIR
# names a build folder configured already (e.g. build/test) to use instead of build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
./scripts/install-deps.sh --screenshots
build=${DRILL_BUILD_DIR:-build/release}
[ "$build" != build/release ] || cmake --preset release >/dev/null
cmake --build "$build" --target drillshots bankbuilder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p -m 700 "$work/home" "$work/run"
"$build"/tools/builder/bankbuilder build data/demo "$work/data" >/dev/null
mkdir -p "$out"
# A home of its own, so no setting of the desktop running the script changes the pictures.
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DRILL_DATA_DIR="$work/data" \
  "$build"/tools/screenshots/drillshots "$work/data" "$out"
echo "pictures in $out"
