#!/usr/bin/env bash
# Starts scripts/run.sh with no display and checks, within two minutes, that it printed where to
# point a VNC viewer and that the program listens on that port; then ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${VZ_VNC_PORT:-5977}"
log=$(mktemp)
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR VZ_VNC_PORT="$port" bash scripts/run.sh >"$log" 2>&1 &
pid=$!
open=no
for _ in $(seq 1 120); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then open=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
line=$(grep -c "conecte un visor VNC a .*:${port} .*Ctrl-C lo termina" "$log" || true)
# Qt's complaints about its runtime folder are noise a user should never see.
runtime=$(grep -c "XDG_RUNTIME_DIR" "$log" || true)
if [ "$open" = yes ] && [ "$line" = 1 ] && [ "$runtime" = 0 ]; then
  echo "run.sh sin pantalla: puerto VNC ${port} abierto y aviso impreso"
  rm -f "$log"
else
  echo "run.sh sin pantalla: puerto abierto=${open}, aviso impreso=${line}, avisos de XDG_RUNTIME_DIR=${runtime}"; cat "$log"; rm -f "$log"; exit 1
fi
