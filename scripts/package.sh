#!/usr/bin/env bash
# Builds the Debian package from a fresh build folder (build/package, release) and checks it:
# its contents (no key, no data file), lintian (no errors), appstreamcli validate, desktop-file-validate;
# then installs it (apt-get install ./….deb pulls the dependencies), starts the program once under a
# virtual display with a temporary HOME and checks that the learner's data folder was made there, installs
# it again over itself (an upgrade), removes and purges it, and checks that the data are still there.
# Installs what it needs via apt. Run as root or with sudo; it installs and removes the package
# caikuai-drill on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo

step() { printf '\n== %s\n' "$*"; }
fail() { echo "package.sh: $*" >&2; exit 1; }

./scripts/install-deps.sh
tools=(dpkg-dev lintian appstream desktop-file-utils xvfb xauth)
missing=()
for p in "${tools[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

step "Building (build/package, release)"
rm -rf build/package
# Debian's compiler flags with all the hardening (fortify, stack protector, relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --preset package >/dev/null
cmake --build build/package -j2
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/caikuai-drill_*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "expected one package, found: $deb"
version=$(dpkg-deb -f "$deb" Version)
echo "$deb: version $version"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

step "Contents"
dpkg-deb -x "$deb" "$work/root"
contents=$(cd "$work/root" && find . -type f | sort)
for f in ./usr/bin/caikuai-drill ./usr/bin/caikuai-drill-bankbuilder \
         ./usr/share/applications/caikuai-drill.desktop \
         ./usr/share/icons/hicolor/48x48/apps/caikuai-drill.png \
         ./usr/share/icons/hicolor/128x128/apps/caikuai-drill.png \
         ./usr/share/icons/hicolor/256x256/apps/caikuai-drill.png \
         ./usr/share/icons/hicolor/scalable/apps/caikuai-drill.svg \
         ./usr/share/caikuai-drill/demo/settings.json ./usr/share/caikuai-drill/demo/chapters.json \
         ./usr/share/doc/caikuai-drill/copyright ./usr/share/doc/caikuai-drill/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
if grep -E '(\.key|\.dat|\.wav)$' <<<"$contents"; then fail "the package holds a key or data file (above)"; fi
echo "$(wc -l <<<"$contents") files, no key or data file"

step "lintian"
lintian_rc=0
tags=$(lintian --fail-on error --allow-root --display-info "$deb") || lintian_rc=$?
[ -z "$tags" ] || echo "$tags"
[ $lintian_rc -eq 0 ] || fail "lintian reports errors (exit $lintian_rc)"
count() { grep -c "^$1: " <<<"$tags" || true; }
echo "lintian: $(count E) errors, $(count W) warnings, $(count I) notes"

step "appstreamcli validate, desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
desktop-file-validate "$work/root/usr/share/applications/caikuai-drill.desktop" || fail "desktop-file-validate failed"
echo "desktop entry valid"

step "Installing"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$PWD/$deb" >/dev/null
[ "$(caikuai-drill --version)" = "caikuai-drill $version" ] || fail "caikuai-drill --version: $(caikuai-drill --version)"
echo "caikuai-drill --version: $(caikuai-drill --version)"

# The program once, as a learner with a fresh home: it makes the demo data and quits at the main board.
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/caikuai-drill/data"
mkdir -m 700 "$work/runtime"
start() {
  env -u XDG_DATA_HOME -u DRILL_DATA_DIR -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    HOME="$home" XDG_RUNTIME_DIR="$work/runtime" \
    DRILL_SKIP_SPLASH=1 DRILL_QUIT_WHEN_SHOWN=1 QT_LOGGING_RULES='qt.multimedia*=false' \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" caikuai-drill
}
step "First start (HOME=$home)"
start || fail "the program did not start and quit (exit $?)"
for f in test.dat score.dat drill.key mc1.wav mc2.wav; do
  [ -s "$data/$f" ] || fail "the first start did not make $data/$f"
done
[ "$(stat -c %a "$data/drill.key")" = 600 ] || fail "the key file is readable by others"
key=$(sha256sum "$data/drill.key")
echo "data folder made: $data"
start || fail "the second start failed (exit $?)"
[ "$(sha256sum "$data/drill.key")" = "$key" ] || fail "the second start made the data again"

step "Upgrading over itself, removing, purging"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "$PWD/$deb" >/dev/null
$SUDO dpkg -r caikuai-drill >/dev/null
! command -v caikuai-drill >/dev/null || fail "caikuai-drill is still installed"
# Purged as well when dpkg still knows it (it has no configuration files, so -r is all there is).
if [ "$(dpkg-query -W -f='${db:Status-Status}' caikuai-drill 2>/dev/null)" = config-files ]; then
  $SUDO dpkg -P caikuai-drill >/dev/null
fi
[ "$(sha256sum "$data/drill.key")" = "$key" ] || fail "removing the package changed the learner's key file"
for f in test.dat score.dat mc1.wav mc2.wav; do [ -s "$data/$f" ] || fail "removing the package lost $f"; done
echo "learner's data still there after upgrade, remove and purge"

step "Package OK: $deb ($version)"
