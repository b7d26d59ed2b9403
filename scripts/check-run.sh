#!/usr/bin/env bash
# Starts scripts/run.sh with no display, with a home and a temporary folder of its own (the password
# it makes and the settings store it names the program's folder in go there, not to the user's, and
# so do the runtime folder it makes without XDG_RUNTIME_DIR and the screen's files), and checks, within
# two minutes, that it printed where to point a VNC viewer and where the password is, that the
# screen's server is there (its socket, the user's alone, as a start without VZ_VNC_PORT serves it;
# the port with VZ_VNC_PORT), that the password file is the user's alone and that the home's store
# names build/bin as the installed program's folder; then ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${VZ_VNC_PORT:-}"
home=$(mktemp -d)
log="$home/run.log"
trap 'rm -rf "$home"' EXIT
mkdir "$home/tmp"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u VZ_REGISTRY_STORE -u VZ_VNC_PORT \
  HOME="$home" TMPDIR="$home/tmp" ${port:+VZ_VNC_PORT="$port"} bash scripts/run.sh >"$log" 2>&1 &
pid=$!
open=no
line=0
socket=""
for _ in $(seq 1 120); do
  if [ -n "$port" ]; then
    if [ "$open" = no ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then open=yes; fi
  else
    # The line after "servida por el socket" names it, with a final comma.
    socket=$(sed -n '/servida por el socket$/{n;s/^  \(.*\),$/\1/p;q}' "$log")
    if [ -n "$socket" ] && [ -S "$socket" ] && [ -O "$socket" ] && [ "$(stat -c %a "$socket")" = 600 ]; then open=yes; fi
  fi
  line=$(grep -c "Ctrl-C lo termina" "$log" || true)
  [ "$open" = no ] || [ "$line" = 0 ] || break
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ -n "$port" ]; then
  viewer=$(grep -c "conecte un visor VNC a localhost:${port} " "$log" || true)
else
  viewer=$(grep -cF "ssh -L 5900:" "$log" || true)
fi
password=$(grep -cF "$home/.config/Vavazera/clave-vnc (creada ahora" "$log" || true)
mode=$(stat -c %a "$home/.config/Vavazera/clave-vnc" 2>/dev/null || echo none)
# The store's line of the installed program's folder, the path quoted when it holds ini's separators.
registered=$(grep -cxF -e "Vavazera.exe\\Path=$PWD/build/bin" -e "Vavazera.exe\\Path=\"$PWD/build/bin\"" \
               "$home/.config/Vavazera/Registro.ini" 2>/dev/null || true)
# Qt's complaints about its runtime folder are noise a user should never see.
runtime=$(grep -c "XDG_RUNTIME_DIR" "$log" || true)
if [ "$open" = yes ] && [ "$line" = 1 ] && [ "$viewer" = 1 ] && [ "$password" = 1 ] && [ "$mode" = 600 ] &&
   [ "$runtime" = 0 ] && [ "$registered" = 1 ]; then
  echo "run.sh sin pantalla: ${port:+puerto VNC ${port}}${socket:+socket ${socket}} abierto, aviso impreso, clave solo del usuario, carpeta registrada"
else
  echo "run.sh sin pantalla: puerto abierto=${open}, aviso impreso=${line}/${viewer}, clave nombrada=${password}" \
       "con permisos ${mode}, avisos de XDG_RUNTIME_DIR=${runtime}, carpeta registrada=${registered}"
  cat "$log"; exit 1
fi
