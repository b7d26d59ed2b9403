#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (only what is missing).
set -euo pipefail
# libreoffice-calc: the spreadsheet the program opens the data sheets in (its desktop entry claims
# comma-separated files; the package without a display ships none, and then nothing opens them);
# the data sheets' test has it read them without a display (--headless).
# tigervnc-standalone-server, tigervnc-tools: the program's screen when there is no display
# (scripts/vnc-road.sh); util-linux: its flock, which finds a copy of the program already open;
# bubblewrap: runs that screen's X side with a /tmp (and a network) of its own, where no other user
# can take its X server's names.
pkgs=(qt6-base-dev libsqlcipher-dev libzint-dev libzxing-dev libzip-dev libssl-dev libgtest-dev libbenchmark-dev
      libxcb1-dev libxau-dev libxcb-xtest0-dev libwayland-server0 pkg-config cmake g++ ninja-build xvfb xauth openbox fonts-dejavu-core imagemagick poppler-utils
      qt6-translations-l10n locales libcups2-dev cups-daemon cups-client unzip dbus-daemon ccache
      libreoffice-calc tigervnc-standalone-server tigervnc-tools util-linux bubblewrap)
# One query for all of them: a package never installed is left out of its answer (and makes it
# end with an error), so what it does not name installed is missing.
declare -A installed=()
while read -r name want flag state; do
  if [ "$want $flag $state" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${pkgs[@]}" 2>/dev/null || true)
missing=()
for p in "${pkgs[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma: the tests check that numbers written to files never follow the
# machine's settings. The list is read whole before it is searched: a search that stops at its
# first match would cut the list's writer short, and the pipe's failure would read as a missing
# locale.
locales=$(locale -a 2>/dev/null || true)
if ! grep -qiE '^es_AR\.utf-?8$' <<<"$locales"; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i es_AR -f UTF-8 es_AR.UTF-8 || echo "deps.sh: no es_AR.UTF-8 locale; its test will be skipped"
fi
