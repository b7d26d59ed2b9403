#!/usr/bin/env bash
# The program's screen when there is no display: a VNC server of its own (TigerVNC's Xvnc, a
# 1280x800 screen) that only the user's own processes reach and that lets in only who gives the
# user's password, openbox managing its windows, and the program given as arguments on that X
# display as on any desktop. Ctrl-C ends all of it; so does the program's own end.
#
#   bash scripts/vnc-road.sh PROGRAM [ARGUMENTS...]
#
# Where it is reached: a Unix socket, mode 0600, in the user's private lock folder
# (${XDG_STATE_HOME:-~/.local/state}/Vavazera), "vavazera-vnc-<machine>.sock", the same at every start, which a viewer
# on this machine or another reaches through an SSH tunnel; it listens on no port. With
# VZ_VNC_PORT, on that TCP port of the loopback instead, which every user of the machine reaches
# (and where 5 wrong passwords from any of them shut everyone out for a while).
# The password: the first line of
# ${XDG_CONFIG_HOME:-~/.config}/Vavazera/clave-vnc, which the user may write (6 to 8 printable
# ASCII characters, the most VNC's password check reads; a final CR is not one of them) or which
# the first start makes, readable by the user alone;
# that folder must be the user's own (not a link), and is closed to other users when they could
# change what it holds; every folder from the home down to it must be the user's or the system's
# and closed to other users' changes, else the start refuses and names it (it changes none of
# them: other programs keep their files there). What the server and the window manager need while
# they run (the server's password file, the X display's key) lives in a private folder beside the
# program's single-instance lock that the end removes, or the next start
# when this one was killed. No secret goes on a command line or into an environment, which other users can
# read: the password and the display's key reach the tools on their standard input.
# While the screen is up, a file beside the program's single-instance lock, locked, names its
# screen (the socket's path, or the port):
# a second start while the program is open for this user says so and opens no other screen. The
# server and the window manager end with this script however it ends (a kill -9 too): the system
# sends them SIGTERM when its process ends, and the program ends when its X server does.
set -euo pipefail
# Everything the start writes is private from its first byte; the program gets the user's own
# mask back, for the files the user makes with it.
mascara=$(umask)
umask 077

if [ $# -lt 1 ]; then
  echo "uso: $0 PROGRAMA [ARGUMENTOS...]" >&2
  exit 2
fi
# The screen is reached through a Unix socket only the user can open; on request (VZ_VNC_PORT), on
# a TCP port of the loopback instead, which every user of the machine can reach.
port="${VZ_VNC_PORT:-}"
if [ -n "$port" ] && { ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; }; then
  echo "VZ_VNC_PORT debe ser un número de puerto (1 a 65535), no \"$port\"." >&2
  exit 2
fi
for tool in Xvnc vncpasswd xauth openbox flock setpriv setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "Falta $tool: instálelo con bash scripts/deps.sh." >&2
    exit 1
  fi
done
# The program's own step for what the shell cannot do safely: every folder and file of the start
# reached through opened folders, never by a name another user could swap between a check and a
# use.
paso="$(dirname -- "${BASH_SOURCE[0]}")/../build/bin/vavazera-clave-vnc"
if [ ! -x "$paso" ]; then
  echo "Falta $paso: constrúyalo con bash scripts/build.sh program." >&2
  exit 1
fi

pids=()
run=""
candado=""
# Ends the processes in pids in their order (the program first, the X server last), each asked to
# end and, after a generous while, made to.
terminar_procesos() {
  local pid n
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    n=0
    while kill -0 "$pid" 2>/dev/null && [ "$n" -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
# The file that names the screen says it is on its way out, while still locked: a start meanwhile
# waits for it to go, rather than name a screen that is going (its server may already be gone).
terminando() {
  [ -z "$candado" ] || printf 'terminando\n' 2>/dev/null >"$candado" || true
}
# Ends what this script started; then removes the private folder, and the file that names the
# screen while it is still locked (so no start takes a file on its way out).
terminar() {
  terminando
  terminar_procesos
  [ -z "$run" ] || rm -rf "$run"
  [ -z "$candado" ] || rm -f "$candado"
}
trap terminar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A copy already open for this user: another start of this script holds the file that names its
# screen (the socket or the port); the program started otherwise holds its own lock. Either way no
# second screen opens.
ya_abierto() {
  echo "Vavazera ya está abierto para este usuario$1: no se abre otra pantalla." >&2
  exit 1
}
# The locks lie in the user's own folder of the state home whatever the session, one of each per
# machine, named after it (a home shared by several machines over the network keeps no start on
# another machine from opening). The step finds it as the program does, checks the way to it, makes
# it or closes it, and takes out what other users left in it while it was open (a lock they hold,
# a file naming a socket of theirs): what lies there afterwards is the user's own, and no one else
# can change a name in it. Without that folder no start could tell another of this user's is open,
# so none opens a screen: the step says why, naming the folder and its owner.
con_socket=(--socket)
[ -z "$port" ] || con_socket=()
{ carpetas=$("$paso" --estado "${con_socket[@]}" 3>&1 1>&4 4>&- 9>&-); } 4>&1 || exit 1
{ IFS= read -r candados; IFS= read -r ejecucion; IFS= read -r equipo; IFS= read -r casa; } <<<"$carpetas"
# The screen's socket, in the lock folder (private to the user), at a name that stays the same
# from one start to the next: the tunnel the user once wrote keeps reaching it.
nombre_socket="vavazera-vnc-$equipo.sock"
archivo="$candados/vavazera-vnc-$equipo.lock"
for intento in 1 2 3 4 5 6 7 8; do
  { exec 9<>"$archivo"; } 2>/dev/null || break
  espera=0
  while ! flock -n 9; do
    otro=""
    IFS= read -r otro 2>/dev/null <"$archivo" || true
    if [[ "$otro" =~ ^[0-9]{1,5}$ ]]; then
      ya_abierto ", en la pantalla VNC del puerto ${otro} (localhost:${otro})"
    elif [[ "$otro" == /* ]]; then
      ya_abierto ", en la pantalla VNC del socket ${otro}"
    fi
    # A screen on its way out ("terminando"), or one that has not named itself yet: waited for,
    # a generous while.
    [ "$espera" -lt 300 ] || ya_abierto ""
    sleep 0.1
    espera=$((espera + 1))
  done
  # The start that held it may have removed the file on its way out before this one locked it:
  # the lock counts only on the file that still bears the name.
  if [ "$(stat -L -c %d:%i /dev/fd/9)" = "$(stat -c %d:%i "$archivo" 2>/dev/null)" ]; then
    candado="$archivo"
    printf '%s\n' "${port:-$candados/$nombre_socket}" >&9
    # With the lock held no screen of this user is up on this machine: a run folder of this
    # machine's here is what a start that was killed left behind.
    for viejo in "$candados"/pantalla-"$equipo".*; do
      if [ -d "$viejo" ] && [ ! -L "$viejo" ]; then rm -rf -- "$viejo"; fi
    done
    break
  fi
  exec 9>&-
done
if [ -z "$candado" ]; then
  echo "No se pudo tomar el candado $archivo: la pantalla no se abrió." >&2
  exit 1
fi
# The program's own lock, held while it runs (a shared test of it: it takes it exclusively).
suyo="$candados/vavazera-$equipo.lock"
if [ -f "$suyo" ]; then
  set +e
  flock -n -s -E 75 "$suyo" true 2>/dev/null
  rc=$?
  set -e
  [ "$rc" -ne 75 ] || ya_abierto ""
fi
# The program's runtime folder (where Qt keeps its runtime files), the same scripts/run.sh gives
# it: the session's when it is private, else the state folder; none of Qt's in the temporary
# folder.
export XDG_RUNTIME_DIR="$ejecucion"

# The user's password, kept in the user's own settings folder, made, checked and read by the
# step through one chain of opened folders, which the shell cannot walk without following links
# or waiting on a pipe: every folder from the home down is this user's or the system's and closed
# to other users' changes (else the start refuses, naming it), the settings folder is a folder of
# theirs, not a link, closed to other users when they could change what it holds, and the file a
# plain file of theirs. The step prints its notices and refusals itself, and hands the password
# over on a pipe.
if [[ "${XDG_CONFIG_HOME:-}" == /* ]]; then
  folder="$XDG_CONFIG_HOME/Vavazera"
else
  folder="$casa/.config/Vavazera"
fi
clave="$folder/clave-vnc"
{ entregada=$("$paso" "$casa" "$folder" 3>&1 1>&4 4>&- 9>&-); } 4>&1 || exit 1
nueva=""
[ "${entregada%%$'\n'*}" != nueva ] || nueva=1
pw="${entregada#*$'\n'}"
unset entregada

# What the server and the window manager need while they run, beside the lock that this start
# holds, never in a folder of other users': a start after this one was killed finds it there and
# removes it.
run=$(mktemp -d "$candados/pantalla-$equipo.XXXXXX")

printf '%s\n' "$pw" | vncpasswd -f >"$run/passwd"
unset pw
# The X display's key: the server takes the clients that show it, whatever display it gets; the
# clients' file names that display once it is known.
cookie=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
: >"$run/server-auth"
: >"$run/Xauthority"
printf 'add :0 . %s\n' "$cookie" | xauth -q -f "$run/server-auth" source -

# Runs a command in place of this process (started with `&` from the script's own process, which
# is then its parent), asked to end (SIGTERM) by the system when the script's process ends,
# however it ends: a trap does not run on a kill -9. A command whose script ended before that was
# set up does not run at all. It keeps the lock that names the screen (descriptor 9): the lock is
# held while the screen is up, even when the script is gone.
atado() {
  exec setpriv --pdeathsig TERM -- sh -c '[ "$PPID" = "$1" ] || exit 1; shift; exec "$@"' atado "$$" "$@"
}

# Where the server serves the screen: the socket in the lock folder (a private folder of the user's
# that the next start finds again), or the port asked for.
if [ -z "$port" ]; then
  sitio="$candados"
  socket="$sitio/$nombre_socket"
  donde="en el socket $socket"
  escucha=(-rfbport -1 -rfbunixpath "$nombre_socket" -rfbunixmode 0600)
else
  sitio="$run"
  donde="en el puerto $port"
  escucha=(-rfbport "$port")
fi

# The X display. An X server writes names of its display in /tmp (/tmp/.X<n>-lock,
# /tmp/.X11-unix/X<n>, its keyboard map /tmp/server-<n>.xkm when it is not root) and binds the
# abstract socket @/tmp/.X11-unix/X<n> of the network it runs in; a name another user took first
# (/tmp is sticky) cannot be replaced, and that server dies. Another user who watches
# /tmp/.X11-unix takes the keyboard map's name as soon as the socket appears, on every display
# tried. So, where the system allows it, the whole X side (the server, its window manager, the
# program and whatever it opens on that screen) runs apart under bubblewrap: in a /tmp of its own,
# and on the user's socket in a network of its own too, where its abstract socket is its own
# (only the loopback is there). On a port the server must listen on this machine's loopback: the
# X side keeps the machine's network, and with it the abstract names others can take. Elsewhere it
# runs among the names of all users. Either way the display is one whose names no one holds: the
# first free one from 0, the next when a name is taken meanwhile, for a bounded time.

# How long the start goes on trying displays whose names others take while it tries them.
segundos_de_pantallas=30

# What holds display $1, appended to the array named $2 (its owner asked only for the few a
# message names): the names in /tmp (where the server shares the machine's), and the abstract
# socket in the array abstractos (read from the system's table before each round of tries). False
# when nothing does.
ocupantes() {
  local n="$1" f hay=1 en_tmp=("/tmp/.X$n-lock" "/tmp/.X11-unix/X$n" "/tmp/server-$n.xkm")
  local -n lista="$2"
  # A server apart has a /tmp of its own: only its abstract socket can be taken.
  [ ${#servidor_aparte[@]} -eq 0 ] || en_tmp=()
  for f in "${en_tmp[@]}"; do
    if [ -e "$f" ] || [ -L "$f" ]; then
      lista+=("$f")
      hay=0
    fi
  done
  if [ -n "${abstractos[X$n]:-}" ]; then
    lista+=("@/tmp/.X11-unix/X$n")
    hay=0
  fi
  return "$hay"
}

# The names of a list ($@), the first ten with their owners, then how many more.
nombrar() {
  local i nombres=("$@")
  for ((i = 0; i < ${#nombres[@]} && i < 10; i++)); do
    if [[ "${nombres[i]}" == @* ]]; then
      echo "  ${nombres[i]} (el socket abstracto de un servidor X que corre)"
    else
      echo "  ${nombres[i]} (de $(stat -c %U -- "${nombres[i]}" 2>/dev/null || echo '?'))"
    fi
  done
  [ "${#nombres[@]}" -le 10 ] || echo "  y $((${#nombres[@]} - 10)) más."
}

# The X side, run as a process of its own (a bash on a file of the private folder, apart under
# bubblewrap when the system allows): the display, its server, the window manager, the program
# and the notice. It gets the display's key on descriptor 3, and the program and its arguments.
# Its end ends all it started; its exit code is the program's.
lado_x() {
  set -euo pipefail
  umask 077
  # Its number, for the start's end to ask it to end and wait for it: bubblewrap passes no signal
  # on.
  echo "$$" >"$run/lado-x.pid"
  local cookie="" n w xvnc="" programa rc inicio=$SECONDS probadas=() ocupados=() tomados=()
  IFS= read -r cookie <&3 || true
  exec 3<&-
  pids=()
  # As the start's own end does: the lock first says the screen is on its way out, then each
  # process is asked to end and, after a generous while, made to.
  trap 'terminando; terminar_procesos' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  # Apart, the server in a /tmp of its own, with the folder of its socket and keys (this side's
  # descriptor of it, opened once) where the system has it: at the path the system gives the opened
  # folder, which holds no link (one into /tmp would lead into the server's own).
  local servidor=() lugar donde_esta
  if [ ${#servidor_aparte[@]} -gt 0 ]; then
    exec {lugar}<"$sitio"
    donde_esta=$(readlink -- "/proc/$$/fd/$lugar")
    servidor=("${servidor_aparte[@]}" --bind-fd "$lugar" "$donde_esta" --chdir "$donde_esta" --info-fd 4 --)
  fi

  # The server writes the number of its display once it takes connections; it ends at once when
  # it cannot listen. It runs in the folder of its socket, which it names relative to it: a
  # socket's path is limited to 107 bytes, and the folder's may be longer. In a session of its
  # own, as is this whole side: Ctrl-C at the terminal reaches the start alone, whose end ends
  # this side, and this side's end the program, the window manager and the server.
  n=0
  while :; do
    declare -A abstractos=()
    while read -r nombre_x; do abstractos["$nombre_x"]=1; done < <(
      awk '$8 ~ /^@\/tmp\/\.X11-unix\/X[0-9]+$/ { print substr($8, 17) }' /proc/net/unix 2>/dev/null || true)
    while [ "$n" -lt 1000 ] && ocupantes "$n" ocupados; do n=$((n + 1)); done
    [ "$n" -lt 1000 ] || break
    [ "${#probadas[@]}" -eq 0 ] || [ "$SECONDS" -lt $((inicio + segundos_de_pantallas)) ] || break
    probadas+=("$n")
    : >"$run/display"
    {
      cd -- "$sitio"
      atado setsid "${servidor[@]}" Xvnc ":$n" -displayfd 3 -auth "$run/server-auth" -nolisten tcp -localhost "${escucha[@]}" \
        -rfbauth "$run/passwd" -SecurityTypes VncAuth -geometry 1280x800 -depth 24 \
        -desktop Vavazera 3>"$run/display" 4>"$run/xvnc.info" >"$run/xvnc.log" 2>&1 </dev/null
    } &
    xvnc=$!
    pids=("$xvnc")
    w=0
    until grep -q '^[0-9]' "$run/display" 2>/dev/null; do
      if ! kill -0 "$xvnc" 2>/dev/null || [ "$w" -ge 600 ]; then break; fi
      sleep 0.1
      w=$((w + 1))
    done
    grep -q '^[0-9]' "$run/display" 2>/dev/null && break
    kill -KILL "$xvnc" 2>/dev/null || true
    wait "$xvnc" 2>/dev/null || true
    pids=()
    xvnc=""
    # A name of the display taken meanwhile (what the server itself left is not one): the next
    # display. Any other reason is the server's own ("(EE) vncExtInit: failed to bind socket:
    # Address already in use").
    if grep -q -e 'Failed to activate virtual core keyboard' -e 'Server is already active for display' \
      -e 'Cannot establish any listening sockets' \
      "$run/xvnc.log"; then
      local suyos=() f
      ocupantes "$n" suyos || true
      for f in "${suyos[@]}"; do
        # Whose the name itself is (a link's own owner, never its target's).
        [[ "$f" != /* ]] || [ "$(stat -c %u -- "$f" 2>/dev/null)" != "$(id -u)" ] || continue
        tomados+=("$f")
      done
      n=$((n + 1))
      continue
    fi
    echo "El servidor VNC no arrancó $donde:" >&2
    sed -n 's/^(EE) \(.\+\)$/  \1/p' "$run/xvnc.log" | grep -v 'Fatal server error:$' >&2 || tail -5 "$run/xvnc.log" >&2
    exit 1
  done
  if [ -z "$xvnc" ]; then
    if [ "${#probadas[@]}" -eq 0 ]; then
      echo "El servidor VNC no arrancó: cada pantalla X que se probó (de :0 a :999) tiene en /tmp un nombre que otro servidor X o usuario tomó antes:" >&2
      nombrar "${ocupados[@]}" >&2
      echo "  El administrador de la máquina puede borrarlos; un servidor X que ya no corre no los necesita." >&2
      [ -z "$sin_apartar" ] || echo "  $sin_apartar" >&2
    else
      echo "El servidor VNC no arrancó: en $((SECONDS - inicio)) s probó ${#probadas[@]} pantallas X (de :${probadas[0]} a :${probadas[-1]}), y en cada una otro usuario o servidor X tomó un nombre mientras arrancaba:" >&2
      nombrar "${tomados[@]}" >&2
      echo "  $sin_apartar" >&2
    fi
    exit 1
  fi
  # The server's own number: apart, the one bubblewrap reports for it. The end asks the server
  # itself to end, which then removes its socket; bubblewrap's own process ends with it.
  numero=$(sed -n 's/.*"child-pid": *\([0-9]\+\).*/\1/p' "$run/xvnc.info" 2>/dev/null | head -n 1)
  [ -z "$numero" ] || pids=("$numero" "$xvnc")
  export DISPLAY=":$(head -n 1 "$run/display")"
  export XAUTHORITY="$run/Xauthority"
  printf 'add %s . %s\n' "$DISPLAY" "$cookie" | xauth -q -f "$XAUTHORITY" source -
  cookie=""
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

  # The program does not keep the lock that names the screen: what it starts and leaves running (a
  # document's viewer) would keep it held, and a later start would name a screen long gone. It ends
  # when its X server does, and its own lock says it is open until then.
  (umask "$mascara" && QT_QPA_PLATFORM=xcb exec "$@") 9>&- &
  programa=$!
  pids=("$programa" "${pids[@]}")

  # The password file, as the notice names it.
  if [ -n "$nueva" ]; then
    sobre_la_clave="  $clave (creada ahora; solo su usuario puede leerla; para elegir otra, escríbala allí, de 6 a 8 caracteres)."
  else
    sobre_la_clave="  $clave (solo su usuario puede leerla)."
  fi
  if [ -z "$port" ]; then
    # The tunnel's end on this machine: the socket's own path when it fits in a socket's address
    # (107 bytes), else the same socket through the server's folder as the system shows it to the
    # user's own processes (the path then changes with each start).
    destino="$socket"
    if [ "$(LC_ALL=C && echo "${#socket}")" -gt 107 ]; then destino="/proc/${numero:-$xvnc}/cwd/$nombre_socket"; fi
    echo "Vavazera corre en una pantalla VNC propia de 1280x800, servida por el socket"
    echo "  $socket,"
    echo "  que solo su usuario puede abrir (no escucha en ningún puerto). Desde la máquina del visor, esta u"
    echo "  otra, abra antes un túnel hasta él (OpenSSH 6.7 o posterior):"
    echo "    ssh -L 5900:${destino} $(id -un)@$(hostname)"
    if [ "$destino" != "$socket" ]; then
      echo "  (la ruta del socket es demasiado larga para un túnel: esta otra lo alcanza mientras esta pantalla esté abierta)"
    fi
    echo "  (5900 es el puerto de su lado: sirve cualquiera libre), y conecte un visor VNC a localhost:5900"
    echo "  de esa máquina con la clave guardada en"
    echo "$sobre_la_clave"
    echo "  $sobre_x"
    echo "  Ctrl-C lo termina."
  else
    echo "Vavazera corre en una pantalla VNC propia de 1280x800 que solo atiende a este equipo:"
    echo "  conecte un visor VNC a localhost:${port} con la clave guardada en"
    echo "$sobre_la_clave"
    echo "  Desde otra máquina, abra antes un túnel: ssh -L ${port}:localhost:${port} $(id -un)@$(hostname),"
    echo "  y conecte el visor a localhost:${port} de esa máquina."
    echo "  Atención: cualquier usuario de esta máquina puede conectarse a ese puerto y probar claves, y tras"
    echo "  5 claves erradas el servidor rechaza por un rato toda conexión desde esta máquina, también la suya."
    echo "  $sobre_x"
    echo "  Sin VZ_VNC_PORT, la pantalla se sirve en un socket que solo su usuario puede abrir. Ctrl-C lo termina."
  fi

  # Until the program ends (its rc is this side's) or the server does (the screen is gone).
  set +e
  wait -n "$programa" "$xvnc"
  rc=$?
  set -e
  if ! kill -0 "$xvnc" 2>/dev/null; then
    echo "El servidor VNC terminó: se cierra el programa." >&2
    [ "$rc" -ne 0 ] || rc=1
  fi
  exit "$rc"
}

# Apart, under bubblewrap: the X side as one process tree in a user namespace of its own (root needs
# none) and, on the socket, a network of its own (only its loopback), where its X server's abstract
# socket is its own and its clients reach it; the X server alone runs in a second namespace inside,
# with a /tmp of its own (a tmpfs) for its names there, and the folder of its socket and keys bound
# where the system has it. Everything else of the system is as it is for the program and what it opens: the
# machine's /tmp (what the user saves there stays), the home, devices, the print server's socket.
# A client whose abstract socket is missing would try the path /tmp/.X11-unix/X<n>, which another
# user may have made: the clients see an empty folder there, where the machine has that folder of
# root's (never made in the machine's /tmp; another user's or a link would not be the one mounted
# on). Whether the X side runs apart is decided once, by a run that depends on nothing another user
# can change (no folder of theirs, not the current folder): only the system's refusal of the
# namespaces leaves it among the names of all users, and sin_apartar says why.
usuario_aparte=()
[ "$(id -u)" -eq 0 ] || usuario_aparte=(--unshare-user)
red_aparte=()
[ -n "$port" ] || red_aparte=(--unshare-net)
apartado=()
servidor_aparte=()
sin_apartar=""
if ! command -v bwrap >/dev/null; then
  sin_apartar="La pantalla X no corre aparte porque falta bwrap: instálelo con bash scripts/deps.sh (paquete bubblewrap), y sus nombres en /tmp serán solo suyos."
elif bwrap --dev-bind / / "${usuario_aparte[@]}" "${red_aparte[@]}" --chdir / -- \
  bwrap --dev-bind / / "${usuario_aparte[@]}" --tmpfs /tmp --chdir / -- true >/dev/null 2>"$run/bwrap.log" </dev/null 9>&-; then
  caja=(--dev-bind / / "${usuario_aparte[@]}" "${red_aparte[@]}")
  if [ -d /tmp/.X11-unix ] && [ ! -L /tmp/.X11-unix ] && [ "$(stat -c %u /tmp/.X11-unix)" = 0 ]; then
    caja+=(--tmpfs /tmp/.X11-unix)
  fi
  apartado=(bwrap "${caja[@]}" --die-with-parent -- setpriv --pdeathsig TERM --)
  # The server's own, to which the X side adds its folder (bound from a descriptor it opened).
  servidor_aparte=(bwrap --dev-bind / / "${usuario_aparte[@]}" --tmpfs /tmp --die-with-parent)
else
  sin_apartar="La pantalla X no corre aparte porque este sistema no deja a bwrap apartarla ($(head -n 1 "$run/bwrap.log" | tr -d '[:cntrl:]')): donde el administrador permita los espacios de nombres de usuario, sus nombres en /tmp serán solo suyos."
fi
if [ -z "$sin_apartar" ] && [ -n "$port" ]; then
  sobre_x="La pantalla X corre aparte, con un /tmp propio; en un puerto usa la red de esta máquina, donde otro usuario puede tomar su socket abstracto."
  sin_apartar="En un puerto (VZ_VNC_PORT) la pantalla X usa la red de esta máquina, donde otros pueden tomar su socket abstracto; sin VZ_VNC_PORT su red es solo suya."
elif [ -z "$sin_apartar" ]; then
  sobre_x="La pantalla X corre aparte: ningún otro usuario de esta máquina alcanza sus nombres en /tmp ni su socket abstracto."
else
  sobre_x="$sin_apartar"
fi

# The X side started from the script's own process (atado), in a session of its own, on a file of
# the private folder that holds its code and what it needs to know (nothing secret: the display's
# key goes on its descriptor 3). Its end, the start's end waits for: the process it runs as, the
# one bubblewrap starts apart.
socket="${socket:-}"
{
  declare -p run sitio escucha donde port socket nombre_socket clave nueva mascara sin_apartar sobre_x \
    segundos_de_pantallas servidor_aparte candado
  declare -f atado ocupantes nombrar terminar_procesos terminando lado_x
  echo 'lado_x "$@"'
} >"$run/lado-x.sh"
atado setsid "${apartado[@]}" bash "$run/lado-x.sh" "$@" 3<<<"$cookie" &
lado=$!
unset cookie
pids=("$lado")
if [ ${#apartado[@]} -gt 0 ]; then
  n=0
  until [ -s "$run/lado-x.pid" ] || ! kill -0 "$lado" 2>/dev/null || [ "$n" -ge 600 ]; do
    sleep 0.05
    n=$((n + 1))
  done
  interior=$(cat "$run/lado-x.pid" 2>/dev/null || true)
  if [[ "$interior" =~ ^[0-9]+$ ]]; then pids=("$interior"); fi
fi

# Until the X side ends: the program's exit code, or the server's end, is the script's.
set +e
wait "$lado"
rc=$?
set -e
pids=()
exit "$rc"
