// Copies of the program on one program folder changing the open jobs' file at the same moment, each
// in a process of its own: two that keep 200 jobs each at once keep every line, on a local folder,
// as two users of a shared folder without the set-group-id bit (who both read the file then), and
// on a network folder that refuses to lock a folder opened to read. On a file system without
// locks a copy goes on, and its start says so once. A copy that holds the lock and does not let go
// (stopped in the sync of its change) is waited for, then said: by the start and by a keep. Locks
// that others can take (an earlier version's copy stopped with the folder locked, a user outside
// the installation's group) are not waited for.

#include "support/DialogScript.h"
#include "support/environment.h"
#include "support/fixture.h"
#include "support/folder_locks.h"
#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"

#include "base/session.h"
#include "printing/trabajos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::DialogScript;
using testsupport::FolderLocks;

namespace {

constexpr int kPorCopia = 200;

// Two users of one installation, by number alone (no entry of the system's names needed): each has
// a group of their own, and both belong to the installation's group.
constexpr uid_t kUsuario[2] = {64601, 64602};
constexpr gid_t kGrupo = 64610;

const QString kOcupado =
    QStringLiteral("3044 - No se puede modificar el archivo Impresiones.pendientes: otra copia del programa no termina de modificarlo");

// The job number `n` of copy `copia` (0 or 1): a form of its own, on the queue "Cola".
printing::TrabajoAbierto trabajo(int copia, int n)
{
    const int numero = (copia + 1) * 1000 + n;
    const QString form = QString::number(numero);
    return {QStringLiteral("CM05"), form, QStringLiteral("Cola"), numero, QStringLiteral("CM05 Nro ") + form,
            {1767225600 + numero, copia == 0 ? QStringLiteral("ana") : QStringLiteral("beto"), 0}};
}

QString keepBox(const printing::TrabajoAbierto& t)
{
    return kOcupado + QStringLiteral("\nEl Formulario %1 queda como no impreso: no se seguirá su trabajo en la impresora \"%2\".")
                          .arg(t.formulario(), t.cola);
}

// A pipe whose closing lets every process waiting on it go at once.
class Barrera {
public:
    Barrera()
    {
        if (::pipe2(fd_, O_CLOEXEC) != 0) fd_[0] = fd_[1] = -1;
    }
    ~Barrera()
    {
        for (int fd : fd_)
            if (fd >= 0) ::close(fd);
    }
    Barrera(const Barrera&) = delete;
    Barrera& operator=(const Barrera&) = delete;

    // In a forked process: waits until the test lets every waiting process go (or is gone).
    void esperar()
    {
        if (fd_[1] >= 0) ::close(std::exchange(fd_[1], -1));
        char c = 0;
        while (::read(fd_[0], &c, 1) < 0 && errno == EINTR) {
        }
    }
    void soltar()
    {
        if (fd_[1] >= 0) ::close(std::exchange(fd_[1], -1));
    }

private:
    int fd_[2] = {-1, -1};
};

// A copy of the program in a process of its own, forked from the test's while it follows no job.
// It runs `cuerpo` with a dialog seam of its own, then says each box it showed ("cuadro: " and its
// text, on one line) and ends. It speaks in lines, which the test hears in order. A copy still
// there when the object goes (a failed test) is continued, killed and reaped.
class Copia {
public:
    explicit Copia(const std::function<void(Copia&)>& cuerpo)
    {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(p[0]);
            salida_ = p[1];
            QStringList cuadros;
            {
                DialogScript seam;
                cuerpo(*this);
                cuadros = seam.texts();
            }
            for (QString c : cuadros) decir("cuadro: " + c.replace('\n', QStringLiteral(" / ")).toUtf8());
            ::_exit(0);
        }
        ::close(p[1]);
        entrada_ = p[0];
        if (pid_ < 0) ::close(std::exchange(entrada_, -1));
    }
    ~Copia()
    {
        if (entrada_ >= 0) ::close(entrada_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::kill(pid_, SIGCONT);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Copia(const Copia&) = delete;
    Copia& operator=(const Copia&) = delete;

    // In the copy: says `linea`.
    void decir(const QByteArray& linea)
    {
        const QByteArray l = linea + '\n';
        for (qsizetype hecho = 0; hecho < l.size();) {
            const ssize_t n = ::write(salida_, l.constData() + hecho, size_t(l.size() - hecho));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            hecho += n;
        }
    }

    // The copy's next line, within `ms`: "<fin>" when it ended first, "<sin respuesta>" when it
    // said nothing by then.
    QByteArray oir(int ms = 300000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (const qsizetype fin = recibido_.indexOf('\n'); fin >= 0) {
                const QByteArray linea = recibido_.left(fin);
                recibido_.remove(0, fin + 1);
                return linea;
            }
            const qint64 queda = ms - t.elapsed();
            pollfd p{entrada_, POLLIN, 0};
            if (entrada_ < 0 || queda <= 0 || ::poll(&p, 1, int(queda)) <= 0) return "<sin respuesta>";
            char buffer[4096];
            const ssize_t n = ::read(entrada_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return "<fin>";
            recibido_.append(buffer, n);
        }
    }
    // Everything else the copy says until it ends, joined by " | " (within `ms`); the copy is
    // reaped then.
    QByteArray resto(int ms = 300000)
    {
        QByteArrayList lineas;
        for (QByteArray l = oir(ms); l != "<fin>"; l = oir(ms)) {
            lineas << l;
            if (l == "<sin respuesta>") return lineas.join(" | ");
        }
        if (pid_ > 0 && ::waitpid(pid_, nullptr, 0) == pid_) pid_ = -1;
        return lineas.join(" | ");
    }
    // Waits (up to a minute) until the copy is stopped; true when it is.
    bool detenida()
    {
        QElapsedTimer t;
        t.start();
        while (!t.hasExpired(60000)) {
            int estado = 0;
            const pid_t r = ::waitpid(pid_, &estado, WNOHANG | WUNTRACED);
            if (r == pid_ && WIFSTOPPED(estado)) return true;
            if (r != 0) return false;
            QThread::msleep(5);
        }
        return false;
    }
    void continuar() { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_ = -1;
    int entrada_ = -1;  // the test's end
    int salida_ = -1;   // the copy's end
    QByteArray recibido_;
};

// The program folder laid out as a shared installation whose folder has no set-group-id bit: the
// folder 0775 and the database `modoBase` (0660 unless said), both of root and of the
// installation's group. The folders above it that are the test program's own are searchable by
// everyone meanwhile, as the folders above an installation are. Everything is given back as it was
// when the object goes.
class CarpetaCompartida {
public:
    explicit CarpetaCompartida(const QString& carpeta, int modoBase = 0660)
    {
        const QString propia = testsupport::ownFolder();
        cambiar(carpeta, 0775, kGrupo);
        cambiar(carpeta + QStringLiteral("/Vavazera.mdb"), modoBase, kGrupo);
        for (QString p = QFileInfo(carpeta).path(); !propia.isEmpty() && (p == propia || p.startsWith(propia + '/'));
             p = QFileInfo(p).path())
            cambiar(p, -1, gid_t(-1));
    }
    ~CarpetaCompartida()
    {
        for (auto it = antes_.rbegin(); it != antes_.rend(); ++it) {
            ::chown(it->ruta.constData(), it->st.st_uid, it->st.st_gid);
            ::chmod(it->ruta.constData(), it->st.st_mode & 07777);
        }
    }
    CarpetaCompartida(const CarpetaCompartida&) = delete;
    CarpetaCompartida& operator=(const CarpetaCompartida&) = delete;

private:
    // `modo` -1: search for everyone added.
    void cambiar(const QString& ruta, int modo, gid_t grupo)
    {
        Antes a{QFile::encodeName(ruta), {}};
        if (::lstat(a.ruta.constData(), &a.st) != 0) return;
        antes_.push_back(a);
        if (grupo != gid_t(-1)) ::chown(a.ruta.constData(), 0, grupo);
        ::chmod(a.ruta.constData(), modo >= 0 ? mode_t(modo) : (a.st.st_mode & 07777) | S_IXOTH);
    }

    struct Antes {
        QByteArray ruta;
        struct stat st;
    };
    std::vector<Antes> antes_;
};

// In a forked copy: becomes user `n` (its own group, and the installation's).
bool hacerseUsuario(int n)
{
    const gid_t grupos[] = {kGrupo};
    return ::setgroups(1, grupos) == 0 && ::setgid(kUsuario[n]) == 0 && ::setuid(kUsuario[n]) == 0;
}

struct stat estadoDe(const QString& ruta)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return st;
}

// In a forked copy: from here on the kernel refuses this process every record lock (fcntl) and
// every flock with `codigo`, as a file system that keeps no locks answers. False (errno set) when
// the kernel does not take the filter, or this machine's system calls are not known here.
bool sinBloqueosEnElNucleo(int codigo)
{
#if defined(__x86_64__)
    constexpr __u32 arquitectura = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 arquitectura = AUDIT_ARCH_AARCH64;
#else
    errno = ENOSYS;
    return false;
#endif
    const unsigned ordenes[] = {F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW};
    const auto salto = [](unsigned valor, __u8 siEs) { return sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, valor, siEs, 0); };
    const auto devolver = [](__u32 valor) { return sock_filter BPF_STMT(BPF_RET | BPF_K, valor); };
    const auto cargar = [](std::size_t donde) { return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, __u32(donde)); };
    std::vector<sock_filter> f;
    f.push_back(cargar(offsetof(seccomp_data, arch)));
    f.push_back(salto(arquitectura, 1));
    f.push_back(devolver(SECCOMP_RET_ALLOW));
    f.push_back(cargar(offsetof(seccomp_data, nr)));
    // flock refused; fcntl goes on to its command; everything else is let through.
    f.push_back(salto(__NR_flock, __u8(2 + std::size(ordenes) + 1 + 1)));
    f.push_back(salto(__NR_fcntl, 1));
    f.push_back(devolver(SECCOMP_RET_ALLOW));
    // The command's low word (this machine is little-endian).
    f.push_back(cargar(offsetof(seccomp_data, args[1])));
    for (std::size_t i = 0; i < std::size(ordenes); ++i) f.push_back(salto(ordenes[i], __u8(std::size(ordenes) - i)));
    f.push_back(devolver(SECCOMP_RET_ALLOW));
    f.push_back(devolver(SECCOMP_RET_ERRNO | (__u32(codigo) & SECCOMP_RET_DATA)));
    const sock_fprog programa{static_cast<unsigned short>(f.size()), f.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) == 0;
}

class JobsFileTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A copy forked while this process follows jobs would take over a thread it does not have.
        printing::dejarDeSeguir();
    }
    void TearDown() override
    {
        printing::dejarDeSeguir();
        ProgramFolderTest::TearDown();
    }

    // The jobs' file's forms, sorted, joined by " ".
    static QString enArchivo()
    {
        QStringList f;
        for (const printing::TrabajoAbierto& t : printing::trabajosGuardados()) f << t.numForm;
        f.sort();
        return f.join(' ');
    }

    // No print server answers: the jobs kept here stay open while they are followed.
    testsupport::ScopedEnv servidor_{"CUPS_SERVER", QFile::encodeName(QDir::tempPath() + QStringLiteral("/sin servidor"))};
};

}  // namespace

// Two copies keep 200 jobs each, released at the same moment: every line of both is in the file
// afterwards, and neither said a box. On a local folder; as two users (each with a group of their
// own) of a folder of root and the installation's group without the set-group-id bit, where both
// read the whole file afterwards and it has the database's group and mode; and on a network
// folder, where an exclusive lock of the folder opened to read is refused.
TEST_F(JobsFileTest, TwoCopiesKeepingJobsAtTheSameMomentKeepEveryLine)
{
    struct Caso {
        const char* nombre;
        FolderLocks cerrojos;
        bool dosUsuarios;
    };
    const Caso casos[] = {
        {"una carpeta local", FolderLocks::Local, false},
        {"dos usuarios, carpeta compartida sin set-group-id", FolderLocks::Local, true},
        {"una carpeta de red", FolderLocks::Network, false},
    };
    const QString carpeta = QDir(folder()).absolutePath();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(printing::archivoTrabajos());
        QFile::remove(folder() + "Impresiones.lck");
        if (c.dosUsuarios && ::geteuid() != 0) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": hacen falta dos usuarios, y la prueba no corre como root\n";
            continue;
        }
        std::optional<CarpetaCompartida> compartida;
        if (c.dosUsuarios) compartida.emplace(carpeta);
        const testsupport::ScopedFolderLocks cerrojos(c.cerrojos);
        Barrera salida, lectura;
        std::vector<std::unique_ptr<Copia>> copias;
        for (int n : {0, 1}) {
            copias.push_back(std::make_unique<Copia>([&, n](Copia& yo) {
                if (c.dosUsuarios && !hacerseUsuario(n)) return yo.decir("sin usuario: " + QByteArray(std::strerror(errno)));
                if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
                    return yo.decir("sin acceso: " + QByteArray(std::strerror(errno)));
                yo.decir("lista");
                salida.esperar();
                for (int i = 1; i <= kPorCopia; ++i) printing::seguirTrabajo(trabajo(n, i));
                printing::dejarDeSeguir();
                yo.decir("guardados");
                lectura.esperar();
                yo.decir("leídos " + QByteArray::number(printing::trabajosGuardados().size()));
            }));
        }
        const QByteArray listas[2] = {copias[0]->oir(), copias[1]->oir()};
        if (c.dosUsuarios && listas[0].startsWith("sin acceso")) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": otro usuario no llega a la carpeta temporal (" << listas[0].constData() << ")\n";
            continue;
        }
        ASSERT_EQ(listas[0].toStdString(), "lista");
        ASSERT_EQ(listas[1].toStdString(), "lista");
        salida.soltar();
        EXPECT_EQ(copias[0]->oir().toStdString(), "guardados");
        EXPECT_EQ(copias[1]->oir().toStdString(), "guardados");
        lectura.soltar();
        const std::string todas = "leídos " + std::to_string(2 * kPorCopia);
        EXPECT_EQ(copias[0]->resto().toStdString(), todas);
        EXPECT_EQ(copias[1]->resto().toStdString(), todas);
        EXPECT_EQ(printing::trabajosGuardados().size(), 2 * kPorCopia) << "líneas que quedan en el archivo";
        if (c.dosUsuarios) {
            for (const QString& f : {printing::archivoTrabajos(), folder() + "Impresiones.lck"}) {
                const struct stat st = estadoDe(f);
                EXPECT_EQ(st.st_gid, kGrupo) << f.toStdString();
                EXPECT_EQ(st.st_mode & 07777, 0660u) << f.toStdString();
            }
        }
    }
}

// On a file system that keeps no locks at all, a copy goes on as the only one: the start says so
// once, and the jobs are kept without a box. The kernel refuses the copy's locks as such file
// systems answer: with ENOLCK, EOPNOTSUPP or ENOSYS.
TEST_F(JobsFileTest, OnAFolderWithoutLocksTheCopyGoesOnAndTheStartSaysSo)
{
    const QString inicio(
        "La carpeta del programa no admite bloqueos de archivos: el archivo Impresiones.pendientes se modificará sin "
        "bloquearlo. / Si otra copia del programa usa esta carpeta al mismo tiempo, cada una puede borrar los trabajos de "
        "impresión que sigue la otra; use una sola copia a la vez.");
    for (int codigo : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(::strerrordesc_np(codigo));
        QFile::remove(printing::archivoTrabajos());
        Copia copia([&](Copia& yo) {
            if (!sinBloqueosEnElNucleo(codigo)) return yo.decir("sin filtro: " + QByteArray(std::strerror(errno)));
            printing::retomarTrabajos();
            printing::seguirTrabajo(trabajo(0, 1));
            printing::seguirTrabajo(trabajo(0, 2));
            printing::dejarDeSeguir();
            yo.decir("en el archivo: " + enArchivo().toUtf8());
        });
        const QByteArray dicho = copia.resto();
        if (dicho.startsWith("sin filtro")) {
            std::cout << "[ OMITIDO  ] el núcleo no rechaza los bloqueos de una copia (" << dicho.constData() << ")\n";
            continue;
        }
        EXPECT_EQ(dicho.toStdString(), ("en el archivo: 1001 1002 | cuadro: " + inicio).toStdString());
    }
}

// Another copy holds the lock and does not let go (a copy of this version stopped in the sync of
// its change: its disk hangs): it holds the program folder's lock of earlier versions' copies too,
// so none of them changes the file meanwhile; the start waits 10 seconds for it, then says so and
// follows what the file keeps; a keep waits as long, then says so and leaves its form unprinted.
// Once the copy goes on, its change is made and the lock is free.
TEST_F(JobsFileTest, ACopyThatHoldsTheLockAndStopsIsWaitedForThenSaid)
{
    // The wait of a start and of a keep, in milliseconds, as the user meets it.
    const auto esperaDe = [](const std::function<void()>& paso) {
        QElapsedTimer t;
        t.start();
        paso();
        return t.elapsed();
    };
    Copia otra([](Copia& yo) {
        testsupport::stopAtSyncOf("Impresiones.pendientes.");
        printing::seguirTrabajo(trabajo(1, 1));
        printing::dejarDeSeguir();
        yo.decir("guardado");
    });
    ASSERT_TRUE(otra.detenida());
    {
        const int carpeta = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(carpeta, 0);
        errno = 0;
        EXPECT_NE(::flock(carpeta, LOCK_EX | LOCK_NB), 0) << "an earlier version's copy takes the folder amid the change";
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(carpeta);
    }
    {
        DialogScript inicio;
        const qint64 espera = esperaDe([] { printing::retomarTrabajos(); });
        EXPECT_GE(espera, 9500);
        EXPECT_LT(espera, 60000);
        EXPECT_EQ(inicio.texts().join(" | ").toStdString(),
                  (kOcupado + "\nSe seguirán los trabajos que el archivo ya guarda; mientras la otra copia no termine, "
                              "los formularios que se envíen a imprimir quedarán como no impresos.")
                      .toStdString());
    }
    {
        DialogScript guardar;
        const qint64 espera = esperaDe([] { printing::seguirTrabajo(trabajo(0, 1)); });
        EXPECT_GE(espera, 9500);
        EXPECT_LT(espera, 60000);
        EXPECT_EQ(guardar.texts().join(" | ").toStdString(), keepBox(trabajo(0, 1)).toStdString());
    }
    EXPECT_EQ(enArchivo().toStdString(), "");
    otra.continuar();
    EXPECT_EQ(otra.resto().toStdString(), "guardado");
    EXPECT_EQ(enArchivo().toStdString(), "2001");
    DialogScript despues;
    printing::seguirTrabajo(trabajo(0, 2));
    EXPECT_TRUE(despues.texts().isEmpty()) << despues.texts().join(" | ").toStdString();
    EXPECT_EQ(enArchivo().toStdString(), "1002 2001");
}

// Locks that a copy of this version does not wait for, held by a process that stops with them:
// three keeps go on at once and say nothing, and the jobs are kept. The program folder locked by a
// copy of an earlier version (its flock); and a user who may only read the database (outside the
// installation's group, of a folder and a database others may read; or of the group, with a
// database the group may only read), who holds what it can take: a read lock (OFD or POSIX) on the
// lock file's first byte and a shared flock of the folder. That user cannot open the lock file at
// all, also when an earlier version left it with bits for others or for the group: the lock file
// gives read and write to the group only when the group may write the database, and with no
// database keeps the group's bits it has and loses the others'.
TEST_F(JobsFileTest, LocksThatAReaderOrAnEarlierVersionHoldsDoNotHoldAKeep)
{
    enum Quien { VersionAnterior, LectorOFD, LectorPOSIX };
    struct Caso {
        const char* nombre;
        Quien quien;
        bool delGrupo;       // the reader belongs to the installation's group
        int modoBase;        // the database's mode (0: the fixture's, no user of a group; -1: no database)
        int cerrojoPrevio;   // the mode of a lock file of ours already there; 0: none
        const char* tiene;   // what the holder says it holds
    };
    const std::string sinPermiso = std::string("archivo: ") + std::strerror(EACCES) + ", carpeta bloqueada";
    const Caso casos[] = {
        {"una versión anterior, detenida con la carpeta bloqueada", VersionAnterior, false, 0, 0, "carpeta bloqueada"},
        {"un usuario fuera del grupo, bloqueo de lectura OFD, base 0664", LectorOFD, false, 0664, 0, sinPermiso.c_str()},
        {"un usuario fuera del grupo, bloqueo de lectura POSIX, base 0644", LectorPOSIX, false, 0644, 0, sinPermiso.c_str()},
        {"un usuario fuera del grupo, archivo de bloqueo 0664 de una versión anterior", LectorOFD, false, 0664, 0664,
         sinPermiso.c_str()},
        {"un usuario fuera del grupo, sin base, archivo de bloqueo 0664 de una versión anterior", LectorOFD, false, -1,
         0664, sinPermiso.c_str()},
        {"un miembro del grupo que solo lee la base 0644, bloqueo de lectura OFD", LectorOFD, true, 0644, 0, sinPermiso.c_str()},
        {"un miembro del grupo que solo lee la base 0640, bloqueo de lectura POSIX", LectorPOSIX, true, 0640, 0,
         sinPermiso.c_str()},
        {"un miembro del grupo que solo lee la base 0644, archivo de bloqueo 0640 de una versión anterior", LectorOFD, true,
         0644, 0640, sinPermiso.c_str()},
    };
    const QString carpeta = QDir(folder()).absolutePath();
    const QString cerrojo = folder() + "Impresiones.lck";
    const QByteArray rutaCarpeta = QFile::encodeName(carpeta), rutaCerrojo = QFile::encodeName(cerrojo);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        QFile::remove(printing::archivoTrabajos());
        QFile::remove(cerrojo);
        const bool lector = c.quien != VersionAnterior;
        if (lector && ::geteuid() != 0) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": hace falta otro usuario, y la prueba no corre como root\n";
            continue;
        }
        // With no database, it is set aside meanwhile.
        const QString apartada = folder() + "Vavazera apartada";
        if (c.modoBase < 0) {
            ASSERT_TRUE(QFile::rename(databasePath(), apartada));
        }
        const auto devolverBase = qScopeGuard([&] {
            if (c.modoBase < 0) QFile::rename(apartada, databasePath());
        });
        std::optional<testsupport::OtroUsuario> usuario;
        std::optional<CarpetaCompartida> compartida;
        if (lector) {
            usuario.emplace();
            ASSERT_TRUE(usuario->valid()) << usuario->error();
            compartida.emplace(carpeta, c.modoBase);
        }
        if (c.cerrojoPrevio) {
            testsupport::writeFile(cerrojo, "");
            ASSERT_EQ(::chown(rutaCerrojo.constData(), 0, kGrupo), 0);
            ASSERT_EQ(::chmod(rutaCerrojo.constData(), mode_t(c.cerrojoPrevio)), 0);
        }
        {
            // The start makes the lock file (or takes the one there).
            DialogScript inicio;
            printing::retomarTrabajos();
            EXPECT_TRUE(inicio.texts().isEmpty()) << inicio.texts().join(" | ").toStdString();
        }
        if (lector) {
            // With no database, the group's bits of the one there (a new one has none).
            const mode_t esperado = c.modoBase < 0 ? mode_t((c.cerrojoPrevio ? c.cerrojoPrevio : 0600) & 0770)
                                                   : mode_t((c.modoBase & 0020) ? 0660 : 0600);
            EXPECT_EQ(estadoDe(cerrojo).st_mode & 07777, esperado) << "el archivo de bloqueo";
        }
        Copia otra([&](Copia& yo) {
            // Its own group, and the installation's when it is a member.
            const gid_t grupos[] = {lector ? usuario->gid() : 0, kGrupo};
            if (lector && (::setgroups(c.delGrupo ? 2 : 1, grupos) != 0 || ::setgid(usuario->gid()) != 0 ||
                           ::setuid(usuario->uid()) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0))
                return yo.decir("sin usuario: " + QByteArray(std::strerror(errno)));
            if (::access(rutaCarpeta.constData(), R_OK | X_OK) != 0)
                return yo.decir("sin acceso: " + QByteArray(std::strerror(errno)));
            QByteArrayList tiene;
            if (lector) {
                const int fd = ::open(rutaCerrojo.constData(), O_RDONLY | O_CLOEXEC);
                struct flock f = {};
                f.l_type = F_RDLCK;
                f.l_whence = SEEK_SET;
                f.l_len = 1;
                if (fd < 0) tiene << "archivo: " + QByteArray(std::strerror(errno));
                else if (::fcntl(fd, c.quien == LectorOFD ? F_OFD_SETLK : F_SETLK, &f) != 0)
                    tiene << "archivo sin bloqueo: " + QByteArray(std::strerror(errno));
                else tiene << "archivo bloqueado";
            }
            const int carpetaFd = ::open(rutaCarpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            tiene << (carpetaFd >= 0 && ::flock(carpetaFd, lector ? LOCK_SH : LOCK_EX) == 0 ? "carpeta bloqueada" : "carpeta sin bloqueo");
            yo.decir(tiene.join(", "));
            ::raise(SIGSTOP);
            yo.decir("soltado");
        });
        const QByteArray tiene = otra.oir();
        if (tiene.startsWith("sin acceso")) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": otro usuario no llega a la carpeta temporal (" << tiene.constData() << ")\n";
            continue;
        }
        EXPECT_EQ(tiene.toStdString(), c.tiene);
        ASSERT_TRUE(otra.detenida());
        {
            // A lock a keep waited for would hold each of them 10 seconds.
            DialogScript guardar;
            QElapsedTimer t;
            t.start();
            for (int n = 1; n <= 3; ++n) printing::seguirTrabajo(trabajo(0, n));
            EXPECT_LT(t.elapsed(), 9000) << "lo que tardaron en guardarse los tres trabajos";
            EXPECT_TRUE(guardar.texts().isEmpty()) << guardar.texts().join(" | ").toStdString();
        }
        EXPECT_EQ(enArchivo().toStdString(), "1001 1002 1003");
        otra.continuar();
        EXPECT_EQ(otra.resto().toStdString(), "soltado");
        DialogScript despues;
        printing::seguirTrabajo(trabajo(0, 4));
        EXPECT_TRUE(despues.texts().isEmpty()) << despues.texts().join(" | ").toStdString();
        EXPECT_EQ(enArchivo().toStdString(), "1001 1002 1003 1004");
    }
}
