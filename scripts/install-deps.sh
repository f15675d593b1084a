#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need, when any is missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-multimedia-dev libgl-dev
          qt6-svg-dev qt6-translations-l10n libsqlcipher-dev sqlcipher fonts-noto-cjk libc-bin desktop-file-utils
          libxlsxwriter-dev libminizip-dev)
[ "${1:-}" = "--bench" ] && packages+=(libbenchmark-dev)
# The guide's pictures are taken under a virtual display (scripts/screenshots.sh).
[ "${1:-}" = "--screenshots" ] && packages+=(xvfb xauth fonts-noto-cjk)
# The boards' calculator button starts the desktop's calculator; a machine without any gets a small one.
if [ "${1:-}" = "--run" ]; then
  calculator=
  for c in gnome-calculator kcalc galculator mate-calc qalculate-gtk xcalc; do
    command -v "$c" >/dev/null 2>&1 && calculator=$c && break
  done
  [ -n "$calculator" ] || packages+=(galculator)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
