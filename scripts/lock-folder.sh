# The user's own folders for what the program and its VNC screen keep while they run, found as the
# program finds them (sourced by scripts/run.sh and scripts/vnc-road.sh). Never a fixed name in a
# folder every user writes, which another user could make first: the session's runtime folder when
# it is private, else a folder under the user's home.

# A folder of this user's own, not a link, closed to everyone else.
privada() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ] && (( (8#$(stat -c %a -- "$1") & 8#077) == 0 ))
}

# "<state>/Vavazera", <state> being XDG_STATE_HOME when it is an absolute path, else
# ~/.local/state (the home of the environment, or the system's entry for the user when that one
# is not an absolute path): made closed when it is not there, closed again when it is the user's
# and open; "" when what bears the name is not the user's own folder.
carpeta_de_estado() {
  local estado casa propia
  if [[ "${XDG_STATE_HOME:-}" == /* ]]; then
    estado="$XDG_STATE_HOME"
  else
    casa="${HOME:-}"
    [[ "$casa" == /* ]] || casa=$(getent passwd "$(id -u)" | cut -d: -f6)
    [[ "$casa" == /* ]] || return 0
    estado="$casa/.local/state"
  fi
  propia="$estado/Vavazera"
  mkdir -p -- "$estado" 2>/dev/null || true
  mkdir -m 700 -- "$propia" 2>/dev/null || true
  if [ -d "$propia" ] && [ ! -L "$propia" ] && [ -O "$propia" ]; then chmod 700 -- "$propia"; fi
  if privada "$propia"; then printf '%s\n' "$propia"; fi
}

# The folder of the program's single-instance lock and of the screen's: the runtime folder when it
# is private, else the one above.
carpeta_de_candados() {
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && privada "$XDG_RUNTIME_DIR"; then
    printf '%s\n' "$XDG_RUNTIME_DIR"
    return
  fi
  carpeta_de_estado
}

# This machine's name as the locks' names carry it, so that a home shared by several machines over
# the network refuses no copy on another machine: the kernel's node name, every character but a
# letter, a digit, '.', '_' and '-' given as '_' (registry::machineName() writes it the same way).
equipo() {
  local nombre
  nombre=$(uname -n 2>/dev/null || true)
  nombre="${nombre//[^A-Za-z0-9._-]/_}"
  printf '%s\n' "${nombre:-equipo}"
}
