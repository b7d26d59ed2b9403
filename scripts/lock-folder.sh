# The user's own folders for what the program and its VNC screen keep while they run, found as the
# program finds them (sourced by scripts/run.sh and scripts/vnc-road.sh). Never a fixed name in a
# folder every user writes, which another user could make first: a folder under the user's home,
# the same whatever the session (a login with a runtime folder, `su -`, cron, `sudo -u` without
# one), so that starts from two kinds of session find the same locks.

# A folder of this user's own, not a link, closed to everyone else.
privada() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ] && (( (8#$(stat -c %a -- "$1") & 8#077) == 0 ))
}

# The user's home: HOME when it is an absolute path, else the system's entry for the user; "" when
# neither is.
casa_del_usuario() {
  local casa="${HOME:-}"
  [[ "$casa" == /* ]] || casa=$(getent passwd "$(id -u)" | cut -d: -f6)
  [[ "$casa" == /* ]] && printf '%s\n' "$casa"
  return 0
}

# The first folder on the way to the folder $1 in which another user could change a name, as
# "<folder>\t<why>"; nothing when there is none. The way runs from the home when $1 lies under it,
# else from the first folder of $1's path that is not the home's, down to $1; the folder it starts
# from is taken as the system finds it, every one below must not be a link. Each must be this
# user's or the system's (root's), and neither group nor others may write it.
camino_ajeno() {
  local casa k inicio i carpeta dueno modo parte
  local -a d=() c=() partes
  casa=$(casa_del_usuario)
  # Their steps, without the empty ones of a doubled or final '/'.
  IFS=/ read -ra partes <<<"$1"
  for parte in "${partes[@]}"; do [ -z "$parte" ] || d+=("$parte"); done
  IFS=/ read -ra partes <<<"$casa"
  for parte in "${partes[@]}"; do [ -z "$parte" ] || c+=("$parte"); done
  k=0
  while [ "$k" -lt "${#c[@]}" ] && [ "$k" -lt "${#d[@]}" ] && [ "${c[k]}" = "${d[k]}" ]; do k=$((k + 1)); done
  if [ -n "$casa" ] && [ "$k" -eq "${#c[@]}" ]; then inicio=$k; else inicio=$((k + 1)); fi
  for ((i = inicio; i <= ${#d[@]}; i++)); do
    carpeta="/$(IFS=/; printf '%s' "${d[*]:0:i}")"
    if [ "$i" -gt "$inicio" ] && [ -L "$carpeta" ]; then
      printf '%s\tes un enlace, no una carpeta\n' "$carpeta"
      return
    fi
    read -r dueno modo < <(stat -L -c '%u %a' -- "$carpeta" 2>/dev/null) || { printf '%s\tno se encontró\n' "$carpeta"; return; }
    if [ "$dueno" != 0 ] && [ "$dueno" != "$(id -u)" ]; then
      printf '%s\tes de otro usuario (%s)\n' "$carpeta" "$(stat -L -c %U -- "$carpeta")"
      return
    fi
    if (( 8#$modo & 8#022 )); then
      printf '%s\tla pueden modificar otros usuarios (permisos %s, de %s)\n' "$carpeta" "$modo" "$(stat -L -c %U -- "$carpeta")"
      return
    fi
  done
}

# "<state>/Vavazera", <state> being XDG_STATE_HOME when it is an absolute path, else
# ~/.local/state (the home of the environment, or the system's entry for the user when that one
# is not an absolute path); "" when there is no home.
nombre_de_estado() {
  local casa
  if [[ "${XDG_STATE_HOME:-}" == /* ]]; then
    printf '%s\n' "$XDG_STATE_HOME/Vavazera"
    return
  fi
  casa=$(casa_del_usuario)
  [ -n "$casa" ] || return 0
  printf '%s\n' "$casa/.local/state/Vavazera"
}

# The folder above: made closed when it is not there (the folders missing on the way to it too),
# closed again when it is the user's and open; "" when what bears the name is not the user's own
# folder or cannot be made, or when another user could change a name on the way to it and so put
# their own folder in its place between two steps (camino_ajeno). registry::lockFolder() finds the
# same.
carpeta_de_estado() {
  local propia
  propia=$(nombre_de_estado)
  [ -n "$propia" ] || return 0
  # The folders missing on the way made closed too, whatever the umask.
  (umask 077 && mkdir -p -- "$(dirname -- "$propia")") 2>/dev/null || true
  mkdir -m 700 -- "$propia" 2>/dev/null || true
  if [ -d "$propia" ] && [ ! -L "$propia" ] && [ -O "$propia" ]; then chmod 700 -- "$propia"; fi
  if privada "$propia" && [ -z "$(camino_ajeno "$propia")" ]; then printf '%s\n' "$propia"; fi
}

# The folder of the program's single-instance lock, of the screen's and of the updater's.
carpeta_de_candados() {
  carpeta_de_estado
}

# Why there is no lock folder (carpeta_de_candados gave ""): the folder and what keeps it from
# being one, naming its owner, or the nearest folder above it that exists when it could not be
# made, as one sentence's start.
sin_carpeta_de_candados() {
  local propia arriba motivo
  propia=$(nombre_de_estado)
  if [ -z "$propia" ]; then
    printf '%s\n' "No se encontró la carpeta personal del usuario $(id -un) (HOME)"
  elif [ -L "$propia" ]; then
    # Where it leads, without the control characters another user's link could carry to the terminal.
    printf '%s\n' "$propia es un enlace (a $(readlink -- "$propia" | LC_ALL=C tr -d '\000-\037\177')) de $(stat -c %U -- "$propia" 2>/dev/null), no una carpeta"
  elif [ -e "$propia" ] && [ ! -d "$propia" ]; then
    printf '%s\n' "$propia no es una carpeta (es de $(stat -c %U -- "$propia" 2>/dev/null))"
  elif [ -d "$propia" ] && [ ! -O "$propia" ]; then
    printf '%s\n' "$propia es una carpeta de otro usuario ($(stat -c %U -- "$propia" 2>/dev/null))"
  elif [ -d "$propia" ] && ! privada "$propia"; then
    printf '%s\n' "$propia no se pudo cerrar a los otros usuarios (es de $(stat -c %U -- "$propia" 2>/dev/null))"
  elif [ -d "$propia" ]; then
    IFS=$'\t' read -r arriba motivo < <(camino_ajeno "$propia")
    printf '%s\n' "En $arriba, camino de $propia, otro usuario podría poner su propia carpeta: $motivo"
  else
    arriba=$(dirname -- "$propia")
    while [ ! -e "$arriba" ] && [ ! -L "$arriba" ] && [ "$arriba" != / ]; do arriba=$(dirname -- "$arriba"); done
    printf '%s\n' "No se pudo crear la carpeta $propia en $arriba (de $(stat -c %U -- "$arriba" 2>/dev/null))"
  fi
}

# Gives the program the runtime folder Qt keeps its runtime files in (XDG_RUNTIME_DIR): the
# session's when it is private, else the lock folder, private as Qt wants it. Without one (a root
# shell, a container, `su -`) or with one Qt refuses (another user's), Qt would make its own in the
# temporary folder, where another user may make the name first. Nothing when neither is safe.
dar_carpeta_de_ejecucion() {
  local propia
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && privada "$XDG_RUNTIME_DIR"; then return 0; fi
  propia=$(carpeta_de_estado)
  if [ -n "$propia" ]; then export XDG_RUNTIME_DIR="$propia"; fi
}

# This machine's name as the locks' names carry it, so that a home shared by several machines over
# the network refuses no copy on another machine: the kernel's node name, every character but a
# letter, a digit, '.', '_' and '-' given as '_', byte by byte whatever the user's locale
# (registry::machineName() writes it the same way).
equipo() {
  local nombre LC_ALL=C
  nombre=$(uname -n 2>/dev/null || true)
  nombre="${nombre//[^A-Za-z0-9._-]/_}"
  printf '%s\n' "${nombre:-equipo}"
}
