#!/usr/bin/env bash
# The program's screen when there is no display: a VNC server of its own (TigerVNC's Xvnc, a
# 1280x800 screen) that listens on this machine's loopback alone and lets in only who gives the
# user's password, openbox managing its windows, and the program given as arguments on that X
# display as on any desktop. Ctrl-C ends all of it; so does the program's own end.
#
#   bash scripts/vnc-road.sh PROGRAM [ARGUMENTS...]
#
# The port: VZ_VNC_PORT, 5900 when it is not set. The password: the first line of
# ${XDG_CONFIG_HOME:-~/.config}/Vavazera/clave-vnc, which the user may write (6 to 8 printable
# ASCII characters, the most VNC's password check reads; a final CR is not one of them) or which
# the first start makes, readable by the user alone;
# that folder must be the user's own (not a link), and is closed to other users when they could
# change what it holds. What the server and the window manager need while they run (the server's
# password file, the X display's key) lives in a private folder beside the program's
# single-instance lock (scripts/lock-folder.sh) that the end removes, or the next start when this
# one was killed. No secret goes on a command line or into an environment, which other users can
# read: the password and the display's key reach the tools on their standard input.
# While the screen is up, a file beside the program's single-instance lock, locked, names its port:
# a second start while the program is open for this user says so and opens no other screen. The
# server and the window manager end with this script however it ends (a kill -9 too): the system
# sends them SIGTERM when its process ends, and the program ends when its X server does.
set -euo pipefail
source "$(dirname -- "${BASH_SOURCE[0]}")/lock-folder.sh"

if [ $# -lt 1 ]; then
  echo "uso: $0 PROGRAMA [ARGUMENTOS...]" >&2
  exit 2
fi
port="${VZ_VNC_PORT:-5900}"
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "VZ_VNC_PORT debe ser un número de puerto (1 a 65535), no \"$port\"." >&2
  exit 2
fi
for tool in Xvnc vncpasswd xauth openbox flock setpriv setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "Falta $tool: instálelo con bash scripts/deps.sh." >&2
    exit 1
  fi
done

pids=()
run=""
candado=""
# Ends what this script started, the program first, each asked to end and, after a generous
# while, made to; then removes the private folder, and the file that names the port while it is
# still locked (so no start takes a file on its way out).
terminar() {
  local pid n
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    n=0
    while kill -0 "$pid" 2>/dev/null && [ "$n" -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$run" ] || rm -rf "$run"
  [ -z "$candado" ] || rm -f "$candado"
}
trap terminar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A copy already open for this user: another start of this script holds the file that names its
# port; the program started otherwise holds its own lock. Either way no second screen opens.
ya_abierto() {
  echo "Vavazera ya está abierto para este usuario$1: no se abre otra pantalla." >&2
  exit 1
}
# The locks lie in the user's own folder under the state home whatever the session, one of each
# per machine, named after it (a home shared by several machines over the network keeps no start
# on another machine from opening). Without that folder no start could tell another of this
# user's is open, so none opens a screen.
candados=$(carpeta_de_candados)
equipo=$(equipo)
if [ -n "$candados" ]; then
  archivo="$candados/vavazera-vnc-$equipo.lock"
  for intento in 1 2 3 4 5 6 7 8; do
    { exec 9<>"$archivo"; } 2>/dev/null || break
    if ! flock -n 9; then
      otro=""
      IFS= read -r otro <&9 || true
      if [[ "$otro" =~ ^[0-9]{1,5}$ ]]; then
        ya_abierto ", en la pantalla VNC del puerto ${otro} (localhost:${otro})"
      fi
      ya_abierto ""
    fi
    # The start that held it may have removed the file on its way out before this one locked it:
    # the lock counts only on the file that still bears the name.
    if [ "$(stat -L -c %d:%i /dev/fd/9)" = "$(stat -c %d:%i "$archivo" 2>/dev/null)" ]; then
      candado="$archivo"
      printf '%s\n' "$port" >&9
      # With the lock held no screen of this user is up on this machine: a run folder of this
      # machine's here is what a start that was killed left behind.
      for viejo in "$candados"/pantalla-"$equipo".*; do
        if [ -d "$viejo" ] && [ ! -L "$viejo" ] && [ -O "$viejo" ]; then rm -rf -- "$viejo"; fi
      done
      break
    fi
    exec 9>&-
  done
  # The program's own lock, held while it runs (a shared test of it: it takes it exclusively).
  suyo="$candados/vavazera-$equipo.lock"
  if [ -f "$suyo" ] && [ ! -L "$suyo" ] && [ -O "$suyo" ]; then
    set +e
    flock -n -s -E 75 "$suyo" true 2>/dev/null
    rc=$?
    set -e
    [ "$rc" -ne 75 ] || ya_abierto ""
  fi
fi
if [ -z "$candados" ]; then
  echo "$(sin_carpeta_de_candados): Vavazera guarda lo que dice si ya está abierto solo en una carpeta propia de este usuario, y la pantalla no se abrió. Quítela (o pídaselo al administrador del equipo) y se creará otra, o indique otra carpeta de estado en XDG_STATE_HOME." >&2
  exit 1
elif [ -z "$candado" ]; then
  echo "No se pudo tomar el candado $archivo: la pantalla no se abrió." >&2
  exit 1
fi
# The program's runtime folder, the same scripts/run.sh gives it: none of Qt's in the temporary
# folder.
dar_carpeta_de_ejecucion

# The user's password, kept in the user's own settings folder: a folder of theirs, not a link to
# one, so it is never written where another user reads it, and closed to other users when they
# could change what it holds (put their own file at the password's name).
folder="${XDG_CONFIG_HOME:-$HOME/.config}/Vavazera"
clave="$folder/clave-vnc"
if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
  if ! { mkdir -p -- "$(dirname -- "$folder")" && mkdir -- "$folder"; }; then
    echo "No se pudo crear la carpeta $folder: la pantalla VNC no se abrió." >&2
    exit 1
  fi
fi
motivo=""
if [ -L "$folder" ]; then
  motivo="es un enlace (a $(readlink -- "$folder")), no una carpeta"
  consejo="Borre el enlace y se creará la carpeta."
elif [ ! -d "$folder" ]; then
  motivo="no es una carpeta"
  consejo="Bórrelo o cámbiele el nombre y se creará la carpeta."
elif [ ! -O "$folder" ]; then
  motivo="es una carpeta de otro usuario ($(stat -c %U -- "$folder"))"
  consejo="Cámbiele el nombre y se creará otra."
elif (( 8#$(stat -c %a -- "$folder") & 8#022 )); then
  if chmod 700 -- "$folder" 2>/dev/null; then
    echo "$folder lo podían modificar otros usuarios: ahora solo el suyo puede entrar."
  else
    motivo="la pueden modificar otros usuarios y no se pudo cerrar"
    consejo="Quíteles a los otros usuarios el permiso de escribir en ella (chmod 700)."
  fi
fi
if [ -n "$motivo" ]; then
  echo "$folder $motivo: la clave de la pantalla VNC se guarda solo en una carpeta propia de este usuario, y la pantalla no se abrió. $consejo" >&2
  exit 1
fi
nueva=""
if [ ! -e "$clave" ] && [ ! -L "$clave" ]; then
  # Eight characters (all VNC's password check reads) from an alphabet without look-alikes.
  pw=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY2345679')
  pw="${pw:0:8}"
  # Written whole beside it, private from the start, then put in place: never through a link.
  part=$(umask 077 && mktemp "$folder/.clave-vnc.XXXXXX")
  if ! { printf '%s\n' "$pw" >"$part" && mv -f "$part" "$clave"; }; then
    rm -f "$part"
    echo "No se pudo guardar la clave en $clave: la pantalla VNC no se abrió." >&2
    exit 1
  fi
  nueva=1
fi
# The password is read from the very file that is checked: opened once (a name that is not a plain
# file is not opened, so nothing waits on a pipe), then the open file checked (a plain file of this
# user's own, the one that still bears the name, not a link) and read, closed to others when it was
# not, all through its descriptor. A name swapped meanwhile gives a file that is not the one named
# or not the user's, and nothing is read.
no_es_suyo() {
  echo "$clave no es un archivo común de este usuario: la clave no se leyó. Bórrelo y se creará otra." >&2
  exit 1
}
if [ -L "$clave" ] || [ ! -f "$clave" ]; then no_es_suyo; fi
{ exec 8<"$clave"; } 2>/dev/null || no_es_suyo
IFS=: read -r dueno tipo modo abierta < <(stat -L -c '%u:%F:%a:%d %i' /dev/fd/8)
nombrada=$(stat -c '%F:%d %i' -- "$clave" 2>/dev/null || true)
if [ "$dueno" != "$(id -u)" ] || [[ "$tipo" != regular*file ]] || [[ "$nombrada" != regular*file:"$abierta" ]]; then
  no_es_suyo
fi
if (( 8#$modo & 8#077 )); then
  chmod go= /dev/fd/8
  echo "$clave se podía leer por otros usuarios: ahora solo el suyo puede leerlo."
fi
# Its first line as bytes (a NUL included, which the shell's read would drop), without the line's
# end and a final CR (a file written with Windows line ends): VNC takes bytes, up to 8, and
# viewers send other than printable ASCII each in their own way.
bytes=$(od -An -v -tx1 -N 1024 <&8 | tr -d ' \n')
exec 8<&-
hex=""
for ((i = 0; i < ${#bytes}; i += 2)); do
  [ "${bytes:i:2}" != 0a ] || break
  hex+="${bytes:i:2}"
done
hex="${hex%0d}"
if ! [[ "$hex" =~ ^([2-6][0-9a-f]|7[0-9a-e])*$ ]]; then
  echo "La clave de $clave solo puede tener caracteres ASCII imprimibles (letras sin acentos, cifras y signos): la pantalla VNC no se abrió." >&2
  exit 1
fi
if [ $((${#hex} / 2)) -lt 6 ] || [ $((${#hex} / 2)) -gt 8 ]; then
  echo "La clave de $clave debe tener de 6 a 8 caracteres (tiene $((${#hex} / 2)))." >&2
  exit 1
fi
escapada=""
for ((i = 0; i < ${#hex}; i += 2)); do escapada+="\\x${hex:i:2}"; done
printf -v pw '%b' "$escapada"
unset bytes hex escapada

# What the server and the window manager need while they run, beside the lock that this start
# holds, never in a folder of other users': a start after this one was killed finds it there and
# removes it.
run=$(mktemp -d "$candados/pantalla-$equipo.XXXXXX")

printf '%s\n' "$pw" | vncpasswd -f >"$run/passwd"
unset pw
# The X display's key: the server takes the clients that show it, whatever display it gets; the
# clients' file names that display once it is known.
cookie=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
(umask 077 && : >"$run/server-auth" && : >"$run/Xauthority")
printf 'add :0 . %s\n' "$cookie" | xauth -q -f "$run/server-auth" source -

# Runs a command in place of this process (started with `&` from the script's own process, which
# is then its parent), asked to end (SIGTERM) by the system when the script's process ends,
# however it ends: a trap does not run on a kill -9. A command whose script ended before that was
# set up does not run at all. It keeps the lock that names the port (descriptor 9): the lock is
# held while the screen is up, even when the script is gone.
atado() {
  exec setpriv --pdeathsig TERM -- sh -c '[ "$PPID" = "$1" ] || exit 1; shift; exec "$@"' atado "$$" "$@"
}

# The server writes the number of the display it took once it takes connections; it ends at once
# when it cannot listen on the port. In a session of its own, Ctrl-C at the terminal does not reach
# it: the end below closes the program while its screen is still there, then the server. (setsid
# makes that session without a process of its own: this one leads no process group.)
atado setsid Xvnc -displayfd 3 -auth "$run/server-auth" -nolisten tcp -localhost \
  -rfbport "$port" -rfbauth "$run/passwd" -SecurityTypes VncAuth -geometry 1280x800 -depth 24 \
  -desktop Vavazera 3>"$run/display" >"$run/xvnc.log" 2>&1 </dev/null &
xvnc=$!
pids=("$xvnc")
n=0
until grep -q '^[0-9]' "$run/display" 2>/dev/null; do
  if ! kill -0 "$xvnc" 2>/dev/null || [ "$n" -ge 600 ]; then
    echo "El servidor VNC no arrancó en el puerto $port:" >&2
    # The server's own reason ("(EE) vncExtInit: failed to bind socket: Address already in use").
    sed -n 's/^(EE) \(.\+\)$/  \1/p' "$run/xvnc.log" | grep -v 'Fatal server error:$' >&2 || tail -5 "$run/xvnc.log" >&2
    exit 1
  fi
  sleep 0.1
  n=$((n + 1))
done
export DISPLAY=":$(head -n 1 "$run/display")"
export XAUTHORITY="$run/Xauthority"
printf 'add %s . %s\n' "$DISPLAY" "$cookie" | xauth -q -f "$XAUTHORITY" source -
unset cookie
unset WAYLAND_DISPLAY

# openbox runs its start-up command once it manages the display, in its home folder (split at
# spaces, so the command names a file there): its home is the private folder.
HOME="$run" atado openbox --sm-disable --startup "touch openbox-ready" >"$run/openbox.log" 2>&1 </dev/null &
pids=("$!" "${pids[@]}")
n=0
until [ -e "$run/openbox-ready" ]; do
  if ! kill -0 "${pids[0]}" 2>/dev/null || [ "$n" -ge 600 ]; then
    echo "El gestor de ventanas (openbox) no tomó la pantalla:" >&2
    tail -5 "$run/openbox.log" >&2
    exit 1
  fi
  sleep 0.1
  n=$((n + 1))
done

# The program does not keep the lock that names the port: what it starts and leaves running (a
# document's viewer) would keep it held, and a later start would name a screen long gone. It ends
# when its X server does, and its own lock says it is open until then.
QT_QPA_PLATFORM=xcb "$@" 9>&- &
programa=$!
pids=("$programa" "${pids[@]}")

echo "Vavazera corre en una pantalla VNC propia de 1280x800 que solo atiende a este equipo:"
echo "  conecte un visor VNC a localhost:${port} con la clave guardada en"
if [ -n "$nueva" ]; then
  echo "  $clave (creada ahora; solo su usuario puede leerla; para elegir otra, escríbala allí, de 6 a 8 caracteres)."
else
  echo "  $clave (solo su usuario puede leerla)."
fi
echo "  Desde otra máquina, abra antes un túnel: ssh -L ${port}:localhost:${port} $(id -un)@$(hostname),"
echo "  y conecte el visor a localhost:${port} de esa máquina. Ctrl-C lo termina."

# Until the program ends (its rc is the script's) or the server does (the screen is gone).
set +e
wait -n "$programa" "$xvnc"
rc=$?
set -e
if ! kill -0 "$xvnc" 2>/dev/null; then
  echo "El servidor VNC terminó: se cierra el programa." >&2
  [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
