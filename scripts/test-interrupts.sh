#!/usr/bin/env bash
# Interrupts test programs while their servers are up, each way a run can be ended, and checks
# that nothing of them is left. Under a TMPDIR too long for a socket's path and with spaces (their
# servers' folders then go to /tmp), each program is started as a terminal starts a command, and
# once its servers are up (the event waited for: the folder's socket, the listening port, the
# started program) it gets a Ctrl-C (SIGINT to its process group), a termination (SIGTERM to the
# group, as a timeout or a closed terminal sends) or a kill of it and all it started (SIGKILL, as
# ctest's timeout does). Then no process started by it runs, and nothing of it lies in /tmp or in
# its TMPDIR. Runs the programs this checkout built (scripts/build.sh).
#
#   the print server:        tests_printing, a job through a queue with a driver
#   the no-display road:     tests_app VncRoad* (the script, Xvnc, openbox and the program, in a
#                            session of their own)
#   a desktop's program:     tests_platform_ui, the spreadsheet it starts, on its own in a session
#   a display's socket:      tests_platform_ui, a Wayland display's folder in /tmp
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-run.sh
own_run_begin
work=$(mktemp -d)
at_end() {
  local rc=$?
  rm -rf "$work"
  own_run_left || rc=1
  exit "$rc"
}
trap at_end EXIT
long="$work/Temporales del Estudio Contable/archivos de trabajo de las declaraciones juradas mensuales y anuales"
mkdir -p "$long"
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# name, program and its filter. Each test is repeated until its signal comes: a server up for a
# moment only, on a loaded machine, is caught at a later repetition.
cases=(
  "servidor-impresion|build/tests/tests_printing|PrintServerTest.AJobThatEndsAfterThePrintReturnedDecidesTheMark"
  "camino-vnc|build/tests/tests_app|VncRoad*"
  "programa-escritorio|build/tests/tests_platform_ui|DesktopPrograms.TheProgramIsStartedOnTheFileOrSaysItCouldNot"
  "pantalla-wayland|build/tests/tests_platform_ui|DesktopPrograms.ADisplayThatNeverAnswersStartsNothing"
)

# The processes of the run `mark` that run, "<pid> <command line>" a line.
marked() { (VZ_TEST_RUN=$1 && own_run_running); }

# The processes of program `name` started with `mark`.
started() {
  local f pid
  for f in $(grep -lsxF -- "$1" /proc/[0-9]*/comm); do
    pid=${f#/proc/}
    pid=${pid%/comm}
    grep -qsxzF "VZ_TEST_RUN=$2" "/proc/$pid/environ" && echo "$pid"
  done
}

# Whether the servers of case `name`, started with `mark`, are up.
ready() {
  local name=$1 mark=$2 f pid port
  case "$name" in
    servidor-impresion)
      for f in /tmp/vz-cups-"$mark"-*/s; do [ -S "$f" ] && return 0; done ;;
    pantalla-wayland)
      for f in /tmp/vz-pantalla-"$mark"-*/wayland-0; do [ -S "$f" ] && return 0; done ;;
    camino-vnc)
      # The road's server serves its socket (named from its folder), or listens on its port.
      for pid in $(started Xvnc "$mark"); do
        f=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -A1 -x -- -rfbunixpath | tail -n 1)
        [ -z "$f" ] || ! [ -S "/proc/$pid/cwd/$f" ] || return 0
        port=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -A1 -x -- -rfbport | tail -n 1)
        [ -n "$port" ] && [ "$port" != -1 ] || continue
        grep -qiE "^ *[0-9]+: [0-9A-F]+:$(printf '%04X' "$port") [0-9A-F]+:0000 0A " /proc/net/tcp /proc/net/tcp6 && return 0
      done ;;
    programa-escritorio)
      # The spreadsheet the program started runs, on its own.
      for pid in $(started sleep "$mark"); do
        [ "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" != "sleep 600 " ] || return 0
      done ;;
  esac
  return 1
}

# Stops `pid` and each process below it, then kills them, as ctest's timeout does.
kill_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || true
  for child in $(grep -lsE "^[0-9]+ \(.*\) . $1 " /proc/[0-9]*/stat | sed 's#/proc/\([0-9]*\)/stat#\1#'); do
    kill_tree "$child"
  done
  kill -KILL "$1" 2>/dev/null || true
}

for c in "${cases[@]}"; do
  IFS='|' read -r _ program _ <<<"$c"
  [ -x "$program" ] || { echo "Falta $program: compile antes con bash scripts/build.sh."; exit 1; }
done

failed=0
n=0
for sig in INT TERM KILL; do
  names=() pids=() marks=() logs=() dirs=()
  for c in "${cases[@]}"; do
    IFS='|' read -r name program filter <<<"$c"
    n=$((n + 1))
    mark="${VZ_TEST_RUN}c$n"
    dir="$long/$name $sig"
    mkdir -p "$dir"
    log="$work/$name.$sig.log"
    # In a session of its own, as a terminal's command is in a group of its own, with Ctrl-C and
    # the quit key not ignored; a shell of its own waits for it and keeps how it ended.
    (
      VZ_TEST_RUN=$mark TMPDIR=$dir setsid env --default-signal=INT,QUIT "$program" --gtest_filter="$filter" \
        --gtest_repeat=20 >"$log" 2>&1 </dev/null &
      echo $! >"$log.pid"
      code=0
      wait $! || code=$?
      echo "$code" >"$log.end"
    ) 2>/dev/null &
    names+=("$name") marks+=("$mark") logs+=("$log") dirs+=("$dir")
  done
  for log in "${logs[@]}"; do
    until [ -s "$log.pid" ]; do sleep 0.05; done
    pids+=("$(cat "$log.pid")")
  done
  # Each gets its signal as soon as its servers are up.
  ups=()
  for i in "${!names[@]}"; do ups+=(no); done
  # Generous, for a loaded machine.
  limit=$((SECONDS + 180))
  while [ "$SECONDS" -lt "$limit" ]; do
    pending=0
    for i in "${!names[@]}"; do
      [ "${ups[$i]}" = no ] || continue
      pid=${pids[$i]}
      if ready "${names[$i]}" "${marks[$i]}"; then
        ups[$i]=yes
        if [ "$sig" = KILL ]; then kill_tree "$pid"; else kill -"$sig" -- -"$pid" 2>/dev/null || true; fi
      elif own_run_runs "$pid"; then
        pending=1
      else
        ups[$i]=ended
      fi
    done
    [ "$pending" = 1 ] || break
    sleep 0.05
  done
  for i in "${!names[@]}"; do
    name=${names[$i]} pid=${pids[$i]} mark=${marks[$i]} up=${ups[$i]}
    [ "$up" = yes ] || kill -KILL -- -"$pid" 2>/dev/null || true
    until [ -s "${logs[$i]}.end" ]; do sleep 0.05; done
    code=$(cat "${logs[$i]}.end")
    # Killed outright, the program's own clean-up runs as it ends: waited for, generously.
    limit=$((SECONDS + 60))
    while :; do
      left_running=$(marked "$mark")
      left=$( { find "${dirs[$i]}" -mindepth 1 -maxdepth 1; ls -d /tmp/*-"$mark"-* 2>/dev/null; } || true)
      [ -n "$left_running$left" ] && [ "$SECONDS" -lt "$limit" ] || break
      sleep 0.1
    done
    what="$name, SIG$sig"
    if [ "$up" != yes ]; then
      echo "  FALLA $what: sus servidores no llegaron a estar listos (salió con $code)"
      tail -20 "${logs[$i]}" | sed 's/^/    /'
      failed=1
    elif [ "$code" -lt 128 ]; then
      echo "  FALLA $what: terminó por su cuenta (código $code), no por la señal"
      failed=1
    elif [ -n "$left_running$left" ]; then
      echo "  FALLA $what: quedó"
      printf '%s\n' "$left_running" "$left" | sed '/^$/d; s/^/    /'
      failed=1
    else
      echo "  ok    $what: nada quedó corriendo ni en /tmp ni en TMPDIR"
    fi
    # What was left, ended and removed, so the next case starts clean.
    while read -r p _; do [ -z "$p" ] || kill -KILL "$p" 2>/dev/null || true; done <<<"$left_running"
    rm -rf /tmp/*-"$mark"-* "${dirs[$i]}"
  done
done
[ "$failed" = 0 ]
