#!/usr/bin/env bash
# Builds the benchmarks and runs each once on small files (VZ_BENCH_SMALL, a short minimum time
# per measurement), so a benchmark that no longer builds, aborts or reports an error fails here.
# The figures of such a run mean nothing; the real ones come from a run at full size:
#   cmake --build build --target benchmarks && build/bin/<name>
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-run.sh
# What the run starts and makes is its own: the end fails naming what of it is left (own-run.sh).
own_run_begin
at_end() {
  local rc=$?
  rm -rf "$work"
  own_run_left || rc=1
  exit "$rc"
}
work=""
trap at_end EXIT
cmake --build build --target benchmarks -j"$(nproc)"
export VZ_BENCH_SMALL=1 BENCHMARK_MIN_TIME=0.01
export QT_QPA_PLATFORM=offscreen
# The log and, without a session's, the runtime folder: in one folder removed at the end.
work=$(mktemp -d)
log="$work/bench.log"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
echo "Benchmarks, una vez cada uno, pequeños:"
failed=0
while IFS= read -r bin; do
  start=$SECONDS
  # A google-benchmark error ("ERROR OCCURRED") is a failed run too, though the program ends well.
  if timeout --foreground 900 "$bin" >"$log" 2>&1 && ! grep -q "ERROR OCCURRED" "$log"; then
    echo "  ok    $(basename "$bin") ($((SECONDS - start)) s)"
  else
    echo "  FALLA $(basename "$bin") ($((SECONDS - start)) s)"
    tail -40 "$log"
    failed=1
  fi
done < <(find build/bin -maxdepth 1 -type f -name '*_bench' -perm -u+x | sort)
[ "$failed" = 0 ]
