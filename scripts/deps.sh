#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (only what is missing).
set -euo pipefail
# libreoffice-calc-nogui: the data sheets' test has a real spreadsheet read them.
# tigervnc-standalone-server, tigervnc-tools: the program's screen when there is no display
# (scripts/vnc-road.sh); util-linux: its flock, which finds a copy of the program already open.
pkgs=(qt6-base-dev libsqlcipher-dev libzint-dev libzxing-dev libzip-dev libssl-dev libgtest-dev libbenchmark-dev
      libxcb1-dev libxau-dev libxcb-xtest0-dev libwayland-server0 pkg-config cmake g++ ninja-build xvfb xauth openbox fonts-dejavu-core imagemagick poppler-utils
      qt6-translations-l10n locales libcups2-dev cups-daemon cups-client unzip dbus-daemon ccache
      libreoffice-calc-nogui tigervnc-standalone-server tigervnc-tools util-linux)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma: the tests check that numbers written to files never follow the
# machine's settings.
if ! locale -a 2>/dev/null | grep -qiE '^es_AR\.utf-?8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i es_AR -f UTF-8 es_AR.UTF-8 || echo "deps.sh: no es_AR.UTF-8 locale; its test will be skipped"
fi
