// vavazera-clave-vnc: the password of the program's VNC screen (scripts/vnc-road.sh), made,
// checked and read through one chain of opened folders, so that no name on the way can be
// swapped by another user between a check and a use.
//
//   vavazera-clave-vnc <home> <settings folder> 3>PIPE
//
// The settings folder is "<config>/Vavazera"; the password is the first line of its clave-vnc.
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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSalida = 3;
constexpr char kArchivo[] = "clave-vnc";

int usage()
{
    std::fputs("uso: vavazera-clave-vnc <carpeta personal> <carpeta de configuración> 3>SALIDA\n", stderr);
    return 2;
}

// The path's folders, "." steps and repeated "/" left out and ".." taken as the step back it
// names in the text.
std::vector<std::string> pasos(const std::string& path)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t fin = path.find('/', i);
        const std::string p = path.substr(i, fin == std::string::npos ? std::string::npos : fin - i);
        i = fin == std::string::npos ? path.size() : fin + 1;
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::string unir(const std::vector<std::string>& p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "/" + p[i];
    return out.empty() ? "/" : out;
}

std::string usuario(uid_t uid)
{
    const passwd* pw = ::getpwuid(uid);
    return pw ? pw->pw_name : std::to_string(uid);
}

std::string grupo(gid_t gid)
{
    const group* gr = ::getgrgid(gid);
    return gr ? gr->gr_name : std::to_string(gid);
}

std::string octal(mode_t mode)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", unsigned(mode & 07777));
    return buf;
}

std::string enlace(int dir, const std::string& nombre)
{
    char buf[4096];
    const ssize_t n = ::readlinkat(dir, nombre.c_str(), buf, sizeof buf - 1);
    return n >= 0 ? std::string(buf, size_t(n)) : std::string();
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

// Whether a folder above the settings folder keeps other users from changing what it holds: this
// user's or root's, not writable by its group or by others. Refuses it otherwise.
void comprobarArriba(const std::string& carpeta, const struct stat& st)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        rechazarArriba(carpeta, "es de otro usuario (" + usuario(st.st_uid) + ")",
                       "Elija otra carpeta de configuración (XDG_CONFIG_HOME) o pídale al administrador del equipo "
                       "que se la dé a su usuario.");
    if (st.st_mode & 022) {
        const std::string quienes =
            (st.st_mode & 002) ? std::string("otros usuarios") : "los usuarios del grupo " + grupo(st.st_gid);
        rechazarArriba(carpeta, "la pueden modificar " + quienes + " (permisos " + octal(st.st_mode) + ")",
                       "Quíteles ese permiso (chmod go-w); no se cambia solo, porque otros programas guardan allí "
                       "sus archivos.");
    }
}

// The folder `nombre` in `dir`, made (closed to others) when missing, opened without following a
// link; -1 with errno when it cannot be.
int abrirCarpeta(int dir, const std::string& nombre, int flags)
{
    for (int intento = 0; intento < 2; ++intento) {
        const int fd = ::openat(dir, nombre.c_str(), flags | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        if (::mkdirat(dir, nombre.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    return -1;
}

// Why `nombre` in `dir` could not be opened as a folder: a link, or no folder at all.
void porQueNoAbre(int dir, const std::string& nombre, const std::string& ruta, bool arriba)
{
    struct stat st = {};
    if (::fstatat(dir, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) sinCarpeta(ruta);
    if (S_ISLNK(st.st_mode)) {
        if (arriba)
            rechazarArriba(ruta, "es un enlace (a " + enlace(dir, nombre) + "), no una carpeta",
                           "Elija una carpeta de configuración (XDG_CONFIG_HOME) a la que se llegue sin enlaces.");
        rechazarCarpeta(ruta, "es un enlace (a " + enlace(dir, nombre) + "), no una carpeta",
                        "Borre el enlace y se creará la carpeta.");
    }
    if (!S_ISDIR(st.st_mode)) {
        if (arriba) rechazarArriba(ruta, "no es una carpeta", "Bórrelo o cámbiele el nombre y se creará la carpeta.");
        rechazarCarpeta(ruta, "no es una carpeta", "Bórrelo o cámbiele el nombre y se creará la carpeta.");
    }
    sinCarpeta(ruta);
}

// The settings folder, opened through checked folders, made when missing and closed to other
// users when they could change it; exits with the reason when it cannot be used.
int carpetaDeConfiguracion(const std::string& casa, const std::string& ruta)
{
    const std::vector<std::string> c = pasos(casa), f = pasos(ruta);
    if (f.empty()) sinCarpeta(ruta);
    // The steps the home and the settings folder share: the folder they lead to is opened as the
    // system finds it (links above are the machine's own), and checked when it is the home.
    size_t k = 0;
    while (k < c.size() && k < f.size() && c[k] == f[k]) ++k;
    bool esCasa = k == c.size();
    if (k >= f.size()) {
        k = f.size() - 1;
        esCasa = false;
    }
    const std::string comun = unir(f, k);
    int dir = ::open(comun.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A home not made yet is made as `mkdir -p` makes it, closed to others.
    if (dir < 0 && errno == ENOENT) {
        for (size_t i = 1; i <= k; ++i)
            if (::mkdir(unir(f, i).c_str(), 0700) != 0 && errno != EEXIST) break;
        dir = ::open(comun.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (dir < 0) sinCarpeta(ruta);
    struct stat st = {};
    if (::fstat(dir, &st) != 0) sinCarpeta(ruta);
    if (esCasa) comprobarArriba(comun, st);
    for (size_t i = k; i + 1 < f.size(); ++i) {
        const std::string aqui = unir(f, i + 1);
        const int sig = abrirCarpeta(dir, f[i], O_PATH);
        if (sig < 0) porQueNoAbre(dir, f[i], aqui, true);
        ::close(dir);
        dir = sig;
        if (::fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) sinCarpeta(ruta);
        comprobarArriba(aqui, st);
    }
    const int propia = abrirCarpeta(dir, f.back(), O_RDONLY);
    if (propia < 0) porQueNoAbre(dir, f.back(), ruta, false);
    ::close(dir);
    if (::fstat(propia, &st) != 0) sinCarpeta(ruta);
    if (!S_ISDIR(st.st_mode))
        rechazarCarpeta(ruta, "no es una carpeta", "Bórrelo o cámbiele el nombre y se creará la carpeta.");
    if (st.st_uid != ::geteuid())
        rechazarCarpeta(ruta, "es una carpeta de otro usuario (" + usuario(st.st_uid) + ")",
                        "Cámbiele el nombre y se creará otra.");
    if (st.st_mode & 022) {
        // Through the opened folder: never a link's target.
        if (::fchmod(propia, 0700) != 0)
            rechazarCarpeta(ruta, "la pueden modificar otros usuarios y no se pudo cerrar",
                            "Quíteles a los otros usuarios el permiso de escribir en ella (chmod 700).");
        std::printf("%s lo podían modificar otros usuarios: ahora solo el suyo puede entrar.\n", ruta.c_str());
        std::fflush(stdout);
    }
    return propia;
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

}  // namespace

int main(int argc, char** argv)
{
    ::umask(077);
    struct stat salida = {};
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
