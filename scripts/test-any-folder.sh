#!/usr/bin/env bash
# The tests a folder's name can break, from a copy of this checkout at a long path with spaces, as
# an accountant's documents can lie: the checkout's files as they are now (build/ left out) copied
# into a folder of over 130 characters and built there (through ccache when it is installed, which
# reuses what scripts/build.sh compiled here), with TMPDIR a folder of over 100 characters with
# spaces. There run whole the test programs whose windows open on a folder, list folders or show
# the program's folder (tests_app, tests_core, tests_exchange) and those that make files, sockets
# and programs' profiles under TMPDIR (tests_exchange, tests_printing, tests_platform_ui), then the
# windows' layout on X11 (test-x11.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/own-run.sh
# What the run starts and makes is its own: the end fails naming what of it is left (own-run.sh).
own_run_begin
programs=(tests_app tests_core tests_exchange tests_printing tests_platform_ui)
base="" pids=()
at_end() {
  local rc=$? pid
  # The programs it started in the background, when it is interrupted: asked to end, and waited.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$base"
  own_run_left || rc=1
  exit "$rc"
}
trap at_end EXIT
base=$(mktemp -d)
copy="$base/Documentos del Estudio Contable/Clientes 2026 – Declaraciones juradas y papeles de trabajo del estudio contable/vavazera"
tmp="$base/Temporales del Estudio Contable/archivos de trabajo de las declaraciones juradas mensuales y anuales"
mkdir -p "$copy" "$tmp"
echo "Desde una copia en una carpeta de ${#copy} caracteres con espacios, TMPDIR de ${#tmp}:"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
start=$SECONDS
# The copy's build makes its database in the copy's program folder; it writes no settings store.
if bash "$copy/scripts/build.sh" "${programs[@]}" >"$base/build.log" 2>&1; then
  echo "  ok    compilada ($((SECONDS - start)) s)"
else
  echo "  FALLA la compilación"; tail -40 "$base/build.log"; exit 1
fi

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$base/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
start=$SECONDS
for p in "${programs[@]}"; do
  (cd "$copy" && TMPDIR="$tmp" exec timeout 900 "build/tests/$p") >"$base/$p.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!programs[@]}"; do
  p=${programs[$i]}
  if wait "${pids[$i]}"; then
    echo "  ok    $p"
  else
    echo "  FALLA $p"; grep -E '^\[  FAILED  \]|Failure' "$base/$p.log" | head -40; failed=1
  fi
done
pids=()
[ "$failed" = 0 ]
echo "  (programas: $((SECONDS - start)) s)"
# Each program removed what it made in TMPDIR, its own folder with it.
left=$(find "$tmp" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
  echo "  FALLA quedó en TMPDIR:"; printf '    %s\n' "$left"; exit 1
fi

echo "Ventanas en X11 con gestor de ventanas (Xvfb y openbox), desde la copia:"
(cd "$copy" && TMPDIR="$tmp" bash scripts/test-x11.sh)
