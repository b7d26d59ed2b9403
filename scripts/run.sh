#!/usr/bin/env bash
# Installs what is missing, builds the program (the `program` target: the program, its database and
# report templates, the updater and the setup launcher; the tests and benchmarks are the test
# command's), names its folder in the user's settings store as the installed program's, where the
# updater looks for it, and starts it: on the desktop when there is a display, else on a VNC screen
# of its own (scripts/vnc-road.sh: a 1280x800 screen that a VNC viewer reaches with the user's
# password through an SSH tunnel to the user's own socket; on a port of the loopback with VZ_VNC_PORT).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh program
# The folder the program starts from is the installed one from now on; a store that cannot be
# written is said by the builder, and the program starts all the same.
./build/bin/vavazera-mkdb --registrar "$PWD/build/bin" || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # Qt keeps its runtime files in XDG_RUNTIME_DIR; without one (a root shell, a container) it warns
  # and makes one itself in the temporary folder, where another user could make it first: the
  # program gets the session's when it is private, else the user's own folder of the state home,
  # where it keeps its locks anyway, as the program's own step finds it (the screen's start gives
  # the same). Without either the program runs as it would.
  if carpetas=$(./build/bin/vavazera-clave-vnc --estado 3>&1 >/dev/null 2>/dev/null); then
    carpetas="${carpetas#*$'\n'}"
    export XDG_RUNTIME_DIR="${carpetas%%$'\n'*}"
  fi
  exec ./build/bin/vavazera
else
  exec bash scripts/vnc-road.sh ./build/bin/vavazera
fi
