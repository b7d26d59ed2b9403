# What a run of the test scripts starts is its own, and its end checks that none of it is left.
# Sourced by test.sh, test-any-folder.sh, test-x11.sh, bench.sh and test-interrupts.sh:
#
#   own_run_begin   every process the script starts from then on carries the run's mark in its
#                   environment (VZ_TEST_RUN, a random name, not a secret; a script another of
#                   them runs keeps that one's), and TMPDIR is a folder of the run's own inside the
#                   one the script was given, named with the mark. The test programs name with it
#                   what they make in /tmp (support/own_folders.h).
#   own_run_left    names what the run left, ends and removes it, and fails when there was any:
#                   a process started with the mark that still runs (waited for a generous while
#                   first: a test program killed outright has its end's work done by a process of
#                   its own meanwhile), whatever is in the run's folder, and what lies in /tmp or
#                   in the TMPDIR the script was given with the mark in its name.
#
# Other runs and other users on the machine may start and make what they like meanwhile: only
# what carries this run's mark counts.

own_run_begin() {
  own_run_given_tmp=${TMPDIR:-/tmp}
  if [ -z "${VZ_TEST_RUN:-}" ]; then
    VZ_TEST_RUN=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
  fi
  export VZ_TEST_RUN
  own_run_tmp=$(mktemp -d "$own_run_given_tmp/vz-prueba-$VZ_TEST_RUN-XXXXXX")
  export TMPDIR=$own_run_tmp
}

# Whether process `pid` runs (has not ended, waiting to be reaped).
own_run_runs() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # "pid (name) state ...": the name may hold blanks and parentheses.
  stat=${stat##*) }
  case "${stat:0:1}" in Z | X) return 1 ;; esac
}

# The processes started with the run's mark that still run, "<pid> <command line>" a line; this
# shell and those it was started from (which a script run by another carries) left out.
own_run_running() {
  local p=$BASHPID stat mine=" " f pid
  while [ "${p:-0}" -gt 0 ] 2>/dev/null; do
    mine+="$p "
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || break
    stat=${stat##*) }
    p=$(cut -d' ' -f2 <<<"$stat")
  done
  # One reader for every process, with no mark itself.
  for f in $(env -u VZ_TEST_RUN grep -lsxzF "VZ_TEST_RUN=$VZ_TEST_RUN" /proc/[0-9]*/environ); do
    pid=${f#/proc/}
    pid=${pid%/environ}
    case "$mine" in *" $pid "*) continue ;; esac
    own_run_runs "$pid" || continue
    printf '%s %s\n' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# Ends the processes whose command line names `path` (a server a tool started in the background,
# which an interrupt of the tool does not reach): asked, and after ten seconds made to.
own_run_end_naming() {
  local path=$1 f pid found signal=TERM limit=$((SECONDS + 20))
  while :; do
    [ "$SECONDS" -lt "$((limit - 10))" ] || signal=KILL
    found=""
    # The path given in a file, so that the reader's own command line does not name it.
    for f in $(grep -lsF -f <(printf '%s\n' "$path") /proc/[0-9]*/cmdline); do
      pid=${f#/proc/}
      pid=${pid%/cmdline}
      [ "$pid" != "$BASHPID" ] || continue
      found+=" $pid"
      kill -"$signal" "$pid" 2>/dev/null || true
    done
    [ -n "$found" ] && [ "$SECONDS" -lt "$limit" ] || break
    sleep 0.5
  done
}

own_run_left() {
  [ -n "${own_run_tmp:-}" ] || return 0
  local running limit=$((SECONDS + 60)) left=0 pid line e
  running=$(own_run_running)
  while [ -n "$running" ] && [ "$SECONDS" -lt "$limit" ]; do
    sleep 0.5
    running=$(own_run_running)
  done
  if [ -n "$running" ]; then
    echo "FALLA: quedó corriendo lo que la ejecución inició:"
    printf '  %s\n' "$running"
    left=1
    while read -r pid line; do kill -TERM "$pid" 2>/dev/null || true; done <<<"$running"
    limit=$((SECONDS + 10))
    while [ -n "$(own_run_running)" ] && [ "$SECONDS" -lt "$limit" ]; do sleep 0.5; done
    own_run_running | while read -r pid line; do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  e=$(find "$own_run_tmp" -mindepth 1 -maxdepth 1 2>/dev/null || true)
  if [ -n "$e" ]; then
    echo "FALLA: quedó en la carpeta temporal de la ejecución ($own_run_tmp):"
    printf '  %s\n' "$e"
    left=1
  fi
  chmod -R u+rwX "$own_run_tmp" 2>/dev/null || true
  rm -rf "$own_run_tmp"
  for e in /tmp/*"$VZ_TEST_RUN"* "$own_run_given_tmp"/*"$VZ_TEST_RUN"*; do
    [ -e "$e" ] || [ -L "$e" ] || continue
    # The folders of runs this one is part of.
    case "$TMPDIR/" in "$e"/*) continue ;; esac
    echo "FALLA: quedó fuera de la ejecución: $e"
    chmod -R u+rwX "$e" 2>/dev/null || true
    rm -rf "$e"
    left=1
  done
  own_run_tmp=""
  return "$left"
}
