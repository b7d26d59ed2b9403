// vavazera-clave-vnc: the file work of the program's VNC screen (scripts/vnc-road.sh) done
// through one chain of opened folders, so that no name on the way can be swapped by another user
// between a check and a use: its state folder, and its password.
//
//   vavazera-clave-vnc --estado [--socket] 3>PIPE
//
// The user's folder of the state home, the one the program and the updater keep their locks in
// (ownfolder::open, as registry::lockFolder() finds it): made, or closed when it was left open to
// others; refused, naming the folder and why, when it is not the user's own or when another user
// could change a name on the way to it, and then nothing is made or changed. Found open, it may
// hold what other users left there while it was: whatever is not the user's own is removed (a
// start that cannot remove it refuses, naming it and its owner), and so is what of the user's
// they could open meanwhile; a lock's name that is not a plain file is removed too, so the
// start makes the lock anew. With --socket, what bears the screen's socket's name must be a
// socket (one a killed start left), else the start refuses naming it. On descriptor 3 it writes
// four lines: the state folder, the runtime folder for the program (the session's when it is a
// private folder of the user's, else the state folder), the machine's name as the locks carry it,
// and the user's home. The runtime folder is reached as the state folder is, through no "." or ".."
// part and no link of another user's.
//
//   vavazera-clave-vnc <home> <settings folder> 3>PIPE
//
// The settings folder is "<config>/Vavazera"; the password is the first line of its clave-vnc.
// Its path is used by the start as given, so it must be the path checked: one with "." or ".."
// parts, or that leads through a link of another user's anywhere on the way, is refused, naming it.
// Every folder from the home (or, when the settings folder does not lie under the home, from the
// first folder of its path that is not the home's) down to the settings folder must be this
// user's or the system's (root's) and not writable by group or others: whoever can write one of
// them can rename what lies below and put a folder of their own in its place. Such a folder is
// refused, named with its owner or its permissions, and never changed: other programs keep their
// files there. The folders missing below it are made, closed to others. The settings folder
// itself must be a folder of this user's own, not a link; it is closed to other users when they
// could change what it holds. The password file must be a plain file of this user's own; it is
// closed to others when they could read it. Nothing is opened through a link, and nothing opened
// waits for a writer (a FIFO at the password's name).
//
// When the file is missing a new password is made (8 characters from an alphabet without
// look-alikes), written whole to a private file beside it and renamed into place.
//
// On descriptor 3 it writes "nueva" or "guardada" and, on the next line, the password; notices go
// to the standard output and refusals to the standard error, with exit code 1. Nothing of the
// password reaches a command line or an environment.

#include "platform/ownfolder/OwnFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSalida = 3;
constexpr char kArchivo[] = "clave-vnc";

int usage()
{
    std::fputs("uso: vavazera-clave-vnc <carpeta personal> <carpeta de configuración> 3>SALIDA\n"
               "     vavazera-clave-vnc --estado [--socket] 3>SALIDA\n",
               stderr);
    return 2;
}

// Who may write a folder with these bits, as the refusals name them.
std::string quienesEscriben(const ownfolder::Refusal& r)
{
    return (r.mode & 002) ? std::string("otros usuarios") : "los usuarios del grupo " + ownfolder::groupName(r.group);
}

// A folder on the way that other users may write and that the user cannot close for them: the
// system's (root's, as /tmp) or a sticky one, where each user keeps their own names.
bool carpetaDeTodos(const ownfolder::Refusal& r)
{
    return (r.owner == 0 && ::geteuid() != 0) || (r.mode & S_ISVTX) != 0;
}

std::string octal(mode_t mode)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", unsigned(mode & 07777));
    return buf;
}

[[noreturn]] void rechazar(const std::string& texto)
{
    std::fprintf(stderr, "%s\n", texto.c_str());
    std::exit(1);
}

// A folder above the settings folder that another user could change.
[[noreturn]] void rechazarArriba(const std::string& carpeta, const std::string& motivo, const std::string& consejo)
{
    rechazar(carpeta + " " + motivo +
             ": la clave de la pantalla VNC se guarda solo bajo carpetas de este usuario o del sistema que ningún "
             "otro usuario puede modificar, y la pantalla no se abrió. " +
             consejo);
}

// The settings folder when it is not a folder of this user's own that it can close.
[[noreturn]] void rechazarCarpeta(const std::string& carpeta, const std::string& motivo, const std::string& consejo)
{
    rechazar(carpeta + " " + motivo +
             ": la clave de la pantalla VNC se guarda solo en una carpeta propia de este usuario, y la pantalla no se "
             "abrió. " +
             consejo);
}

[[noreturn]] void sinCarpeta(const std::string& carpeta)
{
    rechazar("No se pudo crear la carpeta " + carpeta + ": la pantalla VNC no se abrió.");
}

// The settings folder, opened through checked folders (ownfolder::open), made when missing and
// closed to other users when they could change it; exits with the reason when it cannot be used.
int carpetaDeConfiguracion(const std::string& casa, const std::string& ruta)
{
    using Kind = ownfolder::Refusal::Kind;
    const ownfolder::Folder carpeta = ownfolder::open(casa, ruta, 022);
    const ownfolder::Refusal& r = carpeta.refusal;
    switch (r.kind) {
    case Kind::None: break;
    case Kind::NoHome:
    case Kind::CannotMake: sinCarpeta(ruta);
    case Kind::DotParts:
        rechazar(ruta + " tiene partes \".\" o \"..\", que el sistema resuelve a través de los enlaces y no como se leen: "
                        "la pantalla VNC no se abrió. Indique la carpeta de configuración (XDG_CONFIG_HOME) y la "
                        "personal (HOME) sin ellas.");
    case Kind::OthersLink:
        rechazarArriba(r.path, "es un enlace de otro usuario (" + ownfolder::userName(r.owner) + ", a " + r.target +
                                   "), que puede llevar a otro lugar en cualquier momento",
                       "Elija una carpeta de configuración (XDG_CONFIG_HOME) a la que se llegue sin enlaces de otros "
                       "usuarios.");
    case Kind::AboveOtherUser:
        rechazarArriba(r.path, "es de otro usuario (" + ownfolder::userName(r.owner) + ")",
                       "Elija otra carpeta de configuración (XDG_CONFIG_HOME) o pídale al administrador del equipo "
                       "que se la dé a su usuario.");
    case Kind::AboveWritable:
        rechazarArriba(r.path, "la pueden modificar " + quienesEscriben(r) + " (permisos " + octal(r.mode) + ")",
                       carpetaDeTodos(r) ? std::string("Es una carpeta en la que cada usuario guarda lo suyo: elija otra "
                                                       "carpeta de configuración (XDG_CONFIG_HOME), por ejemplo dentro de "
                                                       "su carpeta personal.")
                                         : std::string("Quíteles ese permiso (chmod go-w); no se cambia solo, porque otros "
                                                       "programas guardan allí sus archivos."));
    case Kind::AboveLink:
        rechazarArriba(r.path, "es un enlace (a " + r.target + "), no una carpeta",
                       "Elija una carpeta de configuración (XDG_CONFIG_HOME) a la que se llegue sin enlaces.");
    case Kind::AboveNotFolder:
        rechazarArriba(r.path, "no es una carpeta", "Bórrelo o cámbiele el nombre y se creará la carpeta.");
    case Kind::OwnLink:
        rechazarCarpeta(r.path, "es un enlace (a " + r.target + "), no una carpeta",
                        "Borre el enlace y se creará la carpeta.");
    case Kind::OwnNotFolder:
        rechazarCarpeta(r.path, "no es una carpeta", "Bórrelo o cámbiele el nombre y se creará la carpeta.");
    case Kind::OwnOtherUser:
        rechazarCarpeta(r.path, "es una carpeta de otro usuario (" + ownfolder::userName(r.owner) + ")",
                        "Cámbiele el nombre y se creará otra.");
    case Kind::CannotClose:
        rechazarCarpeta(r.path, "la pueden modificar otros usuarios y no se pudo cerrar",
                        "Quíteles a los otros usuarios el permiso de escribir en ella (chmod 700).");
    }
    if (carpeta.closedNow) {
        std::printf("%s lo podían modificar otros usuarios: ahora solo el suyo puede entrar.\n", ruta.c_str());
        std::fflush(stdout);
    }
    return carpeta.fd;
}

bool escribirTodo(int fd, const std::string& s)
{
    size_t hecho = 0;
    while (hecho < s.size()) {
        const ssize_t n = ::write(fd, s.data() + hecho, s.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += size_t(n);
    }
    return true;
}

// `n` bytes from the system's random source.
bool azar(unsigned char* buf, size_t n)
{
    size_t hecho = 0;
    while (hecho < n) {
        const ssize_t got = ::getrandom(buf + hecho, n - hecho, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        hecho += size_t(got);
    }
    return true;
}

// A new password, written whole to a private file in the settings folder and renamed into place:
// never through a link, never seen half-written. "" when it could not be saved.
std::string nuevaClave(int carpeta)
{
    // Eight characters (all VNC's password check reads) from an alphabet without look-alikes, each
    // drawn evenly.
    static const char kAlfabeto[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY2345679";
    constexpr unsigned kN = sizeof kAlfabeto - 1;
    std::string pw;
    while (pw.size() < 8) {
        unsigned char b[64];
        if (!azar(b, sizeof b)) return {};
        for (unsigned char x : b)
            if (x < 256 - 256 % kN && pw.size() < 8) pw += kAlfabeto[x % kN];
    }
    std::string parte;
    int fd = -1;
    for (int intento = 0; intento < 100 && fd < 0; ++intento) {
        unsigned char b[6];
        if (!azar(b, sizeof b)) return {};
        parte = ".clave-vnc.";
        for (unsigned char x : b) parte += kAlfabeto[x % kN];
        fd = ::openat(carpeta, parte.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return {};
    }
    if (fd < 0) return {};
    const bool ok = escribirTodo(fd, pw + "\n") && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::renameat(carpeta, parte.c_str(), carpeta, kArchivo) != 0) {
        ::unlinkat(carpeta, parte.c_str(), 0);
        return {};
    }
    // The name itself on the disk too.
    const int yo = ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (yo >= 0) {
        ::fsync(yo);
        ::close(yo);
    }
    return pw;
}

// What bears the password's name is not a plain file of this user's own, or cannot be read.
[[noreturn]] void noEsSuyo(const std::string& clave)
{
    rechazar(clave + " no es un archivo común de este usuario: la clave no se leyó. Bórrelo y se creará otra.");
}

// The password the user keeps: the first line of the file, read from the very file checked.
std::string claveGuardada(int fd, const std::string& clave)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) noEsSuyo(clave);
    if (st.st_mode & 077) {
        if (::fchmod(fd, st.st_mode & 07700) != 0) noEsSuyo(clave);
        std::printf("%s se podía leer por otros usuarios: ahora solo el suyo puede leerlo.\n", clave.c_str());
        std::fflush(stdout);
    }
    // Its first line as bytes, without the line's end and a final CR (a file written with Windows
    // line ends): VNC takes bytes, up to 8, and viewers send other than printable ASCII each in
    // their own way.
    std::string bytes;
    char buf[1024];
    while (bytes.size() < sizeof buf) {
        const ssize_t n = ::read(fd, buf, sizeof buf - bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) noEsSuyo(clave);
        if (n == 0) break;
        bytes.append(buf, size_t(n));
    }
    std::string pw = bytes.substr(0, bytes.find('\n'));
    if (!pw.empty() && pw.back() == '\r') pw.pop_back();
    for (unsigned char x : pw)
        if (x < 0x20 || x > 0x7e)
            rechazar("La clave de " + clave +
                     " solo puede tener caracteres ASCII imprimibles (letras sin acentos, cifras y signos): la "
                     "pantalla VNC no se abrió.");
    if (pw.size() < 6 || pw.size() > 8)
        rechazar("La clave de " + clave + " debe tener de 6 a 8 caracteres (tiene " + std::to_string(pw.size()) + ").");
    return pw;
}

// The state folder of the screen's start, where no start could tell another of this user's is
// open, and why it cannot be used.
[[noreturn]] void rechazarEstado(const std::string& que, const std::string& consejo)
{
    rechazar(que +
             ": Vavazera guarda lo que dice si ya está abierto solo en una carpeta propia de este usuario, y la "
             "pantalla no se abrió. " +
             consejo);
}

const std::string kOtraCarpeta = "indique otra carpeta de estado en XDG_STATE_HOME.";

[[noreturn]] void rechazarCamino(const ownfolder::Refusal& r, const std::string& ruta, const std::string& motivo,
                                 const std::string& consejo)
{
    rechazarEstado("En " + r.path + ", camino de " + ruta + ", otro usuario podría poner su propia carpeta: " + motivo,
                   consejo);
}

int carpetaDeEstado(const std::string& casa, const std::string& ruta, bool& estabaAbierta)
{
    using Kind = ownfolder::Refusal::Kind;
    const ownfolder::Folder carpeta = ownfolder::open(casa, ruta, 077);
    const ownfolder::Refusal& r = carpeta.refusal;
    const std::string de = ownfolder::userName(r.owner);
    switch (r.kind) {
    case Kind::None: break;
    case Kind::NoHome:
        rechazarEstado("No se encontró la carpeta personal del usuario " + ownfolder::userName(::geteuid()) + " (HOME)",
                       "Indique una carpeta de estado en XDG_STATE_HOME.");
    case Kind::DotParts:
        rechazarEstado(ruta + " tiene partes \".\" o \"..\", que el sistema resuelve a través de los enlaces y no como "
                              "se leen",
                       "Indique la carpeta de estado (XDG_STATE_HOME) y la personal (HOME) sin ellas.");
    case Kind::OthersLink:
        rechazarCamino(r, ruta, "es un enlace de otro usuario (" + de + ", a " + r.target +
                                    "), que puede llevar a otro lugar en cualquier momento",
                       "Indique una carpeta de estado (XDG_STATE_HOME) a la que se llegue sin enlaces de otros usuarios.");
    case Kind::CannotMake:
        rechazarEstado("No se pudo crear la carpeta " + ruta + " en " + r.in + " (de " + de + ")",
                       "Pídale al administrador del equipo que se lo permita, o " + kOtraCarpeta);
    case Kind::AboveOtherUser:
        rechazarCamino(r, ruta, "es de otro usuario (" + de + ")",
                       "Pídale al administrador del equipo que se la dé a su usuario, o " + kOtraCarpeta);
    case Kind::AboveWritable:
        rechazarCamino(r, ruta,
                       "la pueden modificar " + quienesEscriben(r) + " (permisos " + ownfolder::permissions(r.mode) +
                           ", de " + de + ")",
                       carpetaDeTodos(r) ? "Es una carpeta en la que cada usuario guarda lo suyo: " + kOtraCarpeta +
                                               " Por ejemplo, una dentro de su carpeta personal."
                                         : "Quíteles ese permiso (chmod go-w) o " + kOtraCarpeta +
                                               " No se cambia solo, porque otros programas guardan allí sus archivos.");
    case Kind::AboveLink:
        rechazarCamino(r, ruta, "es un enlace (a " + r.target + "), no una carpeta",
                       "Indique una carpeta de estado (XDG_STATE_HOME) a la que se llegue sin enlaces.");
    case Kind::AboveNotFolder:
        rechazarCamino(r, ruta, "no es una carpeta (es de " + de + ")",
                       "Bórrelo o cámbiele el nombre y se creará la carpeta, o " + kOtraCarpeta);
    case Kind::OwnLink:
        rechazarEstado(ruta + " es un enlace (a " + r.target + ") de " + de + ", no una carpeta",
                       "Borre el enlace y se creará la carpeta, o " + kOtraCarpeta);
    case Kind::OwnNotFolder:
        rechazarEstado(ruta + " no es una carpeta (es de " + de + ")",
                       "Bórrelo o cámbiele el nombre y se creará la carpeta, o " + kOtraCarpeta);
    case Kind::OwnOtherUser:
        rechazarEstado(ruta + " es una carpeta de otro usuario (" + de + ")",
                       "Cámbiele el nombre (o pídaselo al administrador del equipo) y se creará otra, o " + kOtraCarpeta);
    case Kind::CannotClose:
        rechazarEstado(ruta + " no se pudo cerrar a los otros usuarios (es de " + de + ")",
                       "Quíteles a los otros usuarios sus permisos en ella (chmod 700), o " + kOtraCarpeta);
    }
    estabaAbierta = carpeta.closedNow;
    return carpeta.fd;
}

// The names the opened folder `dir` holds, but "." and "..".
std::vector<std::string> nombresEn(int dir)
{
    std::vector<std::string> out;
    const int otro = ::dup(dir);
    DIR* d = otro >= 0 ? ::fdopendir(otro) : nullptr;
    if (!d) {
        if (otro >= 0) ::close(otro);
        return out;
    }
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.emplace_back(e->d_name);
    ::closedir(d);
    return out;
}

// Removes `nombre` from `dir` whatever it is, a folder with all it holds, never through a link.
// False when something of it stays.
bool quitar(int dir, const char* nombre)
{
    if (::unlinkat(dir, nombre, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    const int sub = ::openat(dir, nombre, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (sub < 0) return false;
    bool todo = true;
    for (const std::string& n : nombresEn(sub)) todo = quitar(sub, n.c_str()) && todo;
    ::close(sub);
    return ::unlinkat(dir, nombre, AT_REMOVEDIR) == 0 && todo;
}

// What the state folder holds that a start must not trust: what is not the user's own (another
// user left it there while the folder was open), what of the user's was open to them when the
// folder was (they may still hold it open, or hold a lock on it), and at a lock's name anything
// but a plain file. Each is removed; one that cannot be is refused, naming it and its owner.
void limpiar(int carpeta, const std::string& ruta, bool estabaAbierta)
{
    for (const std::string& n : nombresEn(carpeta)) {
        struct stat st = {};
        if (::fstatat(carpeta, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool ajeno = st.st_uid != ::geteuid();
        const bool expuesto = estabaAbierta && !S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0;
        const bool candado = n.size() > 5 && n.compare(n.size() - 5, 5, ".lock") == 0 && !ownfolder::trustedLock(st);
        if (!ajeno && !expuesto && !candado) continue;
        // The name as another user may have chosen it: never a control character to the terminal.
        const std::string visto = ownfolder::visible(n);
        if (!quitar(carpeta, n.c_str()))
            rechazar(ruta + "/" + visto + " es de " + ownfolder::userName(st.st_uid) +
                     " y quedó de cuando otros usuarios podían escribir en esa carpeta; no se pudo quitar, y la "
                     "pantalla no se abrió. Pídale al administrador del equipo que lo borre, o " + kOtraCarpeta);
        if (ajeno) {
            std::printf("Se quitó %s/%s, que había dejado otro usuario (%s).\n", ruta.c_str(), visto.c_str(),
                        ownfolder::userName(st.st_uid).c_str());
            std::fflush(stdout);
        }
    }
}

int estado(bool conSocket)
{
    const std::string casa = ownfolder::home();
    const std::string ruta = ownfolder::stateFolder();
    bool estabaAbierta = false;
    const int carpeta = carpetaDeEstado(casa, ruta, estabaAbierta);
    limpiar(carpeta, ruta, estabaAbierta);
    const std::string equipo = ownfolder::machineName();
    // The script reads the answer a line each.
    if (ruta.find('\n') != std::string::npos || casa.find('\n') != std::string::npos)
        rechazarEstado("La ruta de " + ruta + " tiene un salto de línea", "Indique otra carpeta de estado en XDG_STATE_HOME.");
    if (conSocket) {
        // Only what a killed start of this user's left there gives way to the server, which
        // replaces whatever bears the name.
        const std::string socket = "vavazera-vnc-" + equipo + ".sock";
        struct stat st = {};
        if (::fstatat(carpeta, socket.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISSOCK(st.st_mode))
            rechazar(ruta + "/" + socket +
                     " ocupa el nombre del socket de la pantalla VNC y no es uno que haya dejado una pantalla de este "
                     "usuario: la pantalla no se abrió. Bórrelo o cámbiele el nombre.");
    }
    ::close(carpeta);
    // Qt keeps its runtime files in XDG_RUNTIME_DIR: the session's when it is a private folder of
    // the user's, else the state folder, never one Qt would make in the temporary folder.
    std::string ejecucion = ruta;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
        // Reached as the state folder's way is: its path used as it was checked.
        const int fd = ownfolder::reach(r);
        struct stat st = {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) ejecucion = r;
        if (fd >= 0) ::close(fd);
    }
    return escribirTodo(kSalida, ruta + "\n" + ejecucion + "\n" + equipo + "\n" + casa + "\n") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    ::umask(077);
    struct stat salida = {};
    if (argc >= 2 && std::strcmp(argv[1], "--estado") == 0) {
        const bool conSocket = argc == 3 && std::strcmp(argv[2], "--socket") == 0;
        if (argc > 3 || (argc == 3 && !conSocket) || ::fstat(kSalida, &salida) != 0) return usage();
        return estado(conSocket);
    }
    if (argc != 3 || argv[1][0] != '/' || argv[2][0] != '/' || ::fstat(kSalida, &salida) != 0) return usage();
    const std::string ruta = argv[2];
    const int carpeta = carpetaDeConfiguracion(argv[1], ruta);
    const std::string clave = ruta + "/" + kArchivo;

    // Opened once, without following a link and without waiting for a writer (a FIFO), then the
    // opened file checked.
    std::string pw, estado = "guardada";
    const int fd = ::openat(carpeta, kArchivo, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        pw = claveGuardada(fd, clave);
        ::close(fd);
    } else if (errno == ENOENT) {
        pw = nuevaClave(carpeta);
        if (pw.empty()) rechazar("No se pudo guardar la clave en " + clave + ": la pantalla VNC no se abrió.");
        estado = "nueva";
    } else {
        noEsSuyo(clave);
    }
    ::close(carpeta);
    if (!escribirTodo(kSalida, estado + "\n" + pw + "\n")) return 1;
    return 0;
}
