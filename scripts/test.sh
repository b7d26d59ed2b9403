#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: each test alone under ctest, then each
# test program whole, shuffled with two fixed seeds, so state one test leaves behind for the next
# (program-wide values, replaced seams, windows) fails here the same way on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-run.sh

# The run leaves the user's settings, data and state as it found them: the configuration, data and
# state homes (the last holds the program's locks) are listed
# whole (each file's size and time, each folder) before anything runs, the packages'
# check and the build included, and again at the end, and the command fails naming what changed.
# What it starts and makes elsewhere is its own (own-run.sh): the end fails naming what of it still
# runs or lies in TMPDIR or /tmp.
config_home="${XDG_CONFIG_HOME:-$HOME/.config}"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
state_home="${XDG_STATE_HOME:-$HOME/.local/state}"
listing() {
  {
    for d in "$config_home" "$data_home" "$state_home"; do
      if [ -e "$d" ]; then
        find "$d" \( -type d -printf '%p\tcarpeta\n' \) -o -printf '%p\t%s bytes, %TY-%Tm-%Td %TT\n' || true
      fi
    done
  } 2>/dev/null | LC_ALL=C sort
}
before=$(listing)
changed() {
  awk -F'\t' 'NR == FNR { if ($1 != "") b[$1] = $2; next }
               $1 != "" { a[$1] = $2 }
               END {
                 for (p in a) if (!(p in b)) print "  nuevo     " p; else if (a[p] != b[p]) print "  cambiado  " p " (" b[p] " -> " a[p] ")"
                 for (p in b) if (!(p in a)) print "  quitado   " p
               }' <(printf '%s\n' "$before") <(listing) | LC_ALL=C sort -k2
}
work=""
at_end() {
  local rc=$?
  [ -z "$work" ] || rm -rf "$work"
  local diff places=${own_run_given_tmp:-${TMPDIR:-/tmp}}
  [ "$places" = /tmp ] || places+=" ni en /tmp"
  if ! own_run_left; then
    [ "$rc" != 0 ] || rc=1
  elif [ "$rc" = 0 ]; then
    echo "Nada de la ejecución quedó corriendo ni en $places"
  fi
  diff=$(changed)
  if [ -n "$diff" ]; then
    echo "FALLA: la prueba dejó cambiadas carpetas del usuario ($config_home, $data_home, $state_home):"
    printf '%s\n' "$diff"
    [ "$rc" != 0 ] || rc=1
  elif [ "$rc" = 0 ]; then
    echo "Carpetas del usuario como estaban: $config_home, $data_home, $state_home"
  fi
  exit "$rc"
}
trap at_end EXIT
# What installing a package starts (a system service) is the machine's, not the run's.
bash scripts/deps.sh
own_run_begin
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

# This script's logs and runtime folder, in one folder removed at the end, before the check.
work=$(mktemp -d)
logs="$work/registros"
mkdir "$logs"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

seeds=(1 4)
echo "Programas de prueba completos, en orden aleatorio (semillas ${seeds[*]}):"
runs=()
while IFS= read -r bin; do
  for seed in "${seeds[@]}"; do runs+=("$bin $seed"); done
done < <(find build/tests -maxdepth 1 -type f -perm -u+x | sort)
# One line per run: "<program> <seed>"; its output goes to a log named after both. The timeouts
# keep the run's process group (--foreground), so an interrupt of the run reaches the programs.
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -L 1 bash -c \
  'timeout --foreground 600 "$0" --gtest_shuffle --gtest_random_seed="$1" >"'"$logs"'/$(basename "$0").$1.log" 2>&1 \
     && echo "  ok    $0 --gtest_shuffle --gtest_random_seed=$1" \
     || { echo "  FALLA $0 --gtest_shuffle --gtest_random_seed=$1"; exit 1; }' \
  || { for f in "$logs"/*.log; do
         grep -q '^\[  PASSED  \]' "$f" && ! grep -q '^\[  FAILED  \]' "$f" && continue
         echo "--- $(basename "$f")"; grep -E '^\[  FAILED  \]|Failure|error' "$f" | head -40
       done; exit 1; }

# The windows' layout once more on a real X11 display with a window manager (test-x11.sh).
echo "Ventanas en X11 con gestor de ventanas (Xvfb y openbox):"
bash scripts/test-x11.sh

# The same windows, keys and dialogs on Qt's VNC platform at 1280x800, where the program may be
# started by hand and no window manager frames, moves or activates a window.
# Port 0: the system picks a free port, so runs beside other runs on the machine never meet.
echo "Ventanas en la plataforma VNC de Qt, sin gestor de ventanas:"
log="$logs/layout-vnc-1280x800.log"
if QT_QPA_PLATFORM="vnc:size=1280x800:port=0" timeout --foreground 600 build/tests/tests_app \
     --gtest_filter="WindowLayout*:Desktop*:Headless*" >"$log" 2>&1; then
  echo "  ok    1280x800"
else
  echo "  FALLA 1280x800"; grep -E '^\[  FAILED  \]|Failure|needs|se superponen|fuera de|sale de' "$log" | head -60; exit 1
fi

# Each benchmark once, at a small size, so none can rot.
bash scripts/bench.sh
