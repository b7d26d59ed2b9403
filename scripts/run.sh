#!/usr/bin/env bash
# Installs what is missing, builds and starts the program: on the desktop when there is a display,
# else on Qt's VNC platform (a 1280x800 screen a VNC viewer connects to; VZ_VNC_PORT, default 5900).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/vavazera
else
  port="${VZ_VNC_PORT:-5900}"
  echo "Vavazera corre sin pantalla: conecte un visor VNC a $(hostname):${port} (o localhost:${port}); Ctrl-C lo termina."
  exec ./build/bin/vavazera -platform "vnc:size=1280x800:port=${port}"
fi
