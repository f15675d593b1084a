#!/usr/bin/env bash
# Installs what is missing, builds in release mode, installs the program into its own folder
# (default ~/caikuai-drill, or $DRILL_HOME), makes the demo data there when it has none, puts the menu
# entry and the icon into the user's desktop (updated in place on every run), and starts it.
# The data folder lives beside the installed program, outside the build tree: rebuilding never touches it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --run
cmake --preset release >/dev/null
cmake --build build/release
home="${DRILL_HOME:-$HOME/caikuai-drill}"
cmake --install build/release --prefix "$home" >/dev/null
if [ ! -e "$home/data/test.dat" ] && [ ! -e "$home/data/score.dat" ]; then
  echo "Making the demo data in $home/data"
  QT_QPA_PLATFORM=offscreen "$home/bankbuilder" build data/demo "$home/data"
fi
cmake -DPROGRAM="$home/caikuai-drill" -DICONS="$home/icons" -P scripts/desktop-entry.cmake ||
  echo "The menu entry could not be installed (see above); the program starts all the same." >&2
exec "$home/caikuai-drill"
