#!/usr/bin/env bash
# The windows' layout once more on a real X11 display with a window manager, on each of the two
# screens the windows are laid out for: title bars, frames and the manager's placement then count
# as they do on a desktop. Runs the layout tests this checkout built, from its folder, with the
# TMPDIR it is given. The tests start once openbox manages the display: it runs its start-up
# command then, which leaves a file behind (waited for up to a minute, for a loaded machine).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-run.sh
# What the run starts and makes is its own: the end fails naming what of it is left (own-run.sh).
# The tests get the TMPDIR the script was given, a folder of the run's own inside it.
own_run_begin
work="" x11=""
at_end() {
  local rc=$?
  # xvfb-run starts its X server in the background, out of an interrupt's reach.
  [ -z "$x11" ] || own_run_end_naming "$x11/"
  rm -rf "$work" "$x11"
  own_run_left || rc=1
  exit "$rc"
}
trap at_end EXIT
work=$(mktemp -d)
# xvfb-run hands the path of its files (under TMPDIR) to the X server unquoted: they go to a folder
# of the run's own in /tmp, which xvfb-run's own clean-up misses when it is interrupted.
x11=$(mktemp -d "/tmp/vz-x11-$VZ_TEST_RUN-XXXXXX")
for screen in 1280x800 1366x768; do
  log="$work/layout-x11-$screen.log"
  # openbox splits its start-up command at spaces and runs it in its home folder: its home (and
  # the homes of its settings, data and cache) is the work folder, and the command names a file
  # there.
  if TMPDIR="$x11" xvfb-run -a -s "-screen 0 ${screen}x24" sh -c '
       HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" XDG_CACHE_HOME="$1/.cache" \
         openbox --startup "touch openbox-$$" >/dev/null 2>&1 &
       n=0
       until [ -e "$1/openbox-$$" ]; do
         n=$((n + 1)); [ "$n" -le 600 ] || { echo "openbox no tomó la pantalla en un minuto"; exit 1; }
         sleep 0.1
       done
       TMPDIR="$2" QT_QPA_PLATFORM=xcb timeout --foreground 600 build/tests/tests_app --gtest_filter="WindowLayout*:Desktop*"' \
       sh "$work" "$TMPDIR" >"$log" 2>&1; then
    echo "  ok    $screen"
  else
    echo "  FALLA $screen"; grep -E '^\[  FAILED  \]|Failure|needs|se superponen|fuera de|sale de|openbox' "$log" | head -60; exit 1
  fi
done
