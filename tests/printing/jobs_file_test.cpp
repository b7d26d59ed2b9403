// Copies of the program on one program folder changing the open jobs' file at the same moment, each
// in a process of its own: two that keep 200 jobs each at once keep every line, on a local folder,
// as two users of a shared folder without the set-group-id bit (who both read the file then), and
// on a network folder that refuses to lock a folder opened to read. On a file system without
// locks a copy goes on, and its start says so once. A copy that holds the lock and does not let go
// (stopped in the sync of its change, or an earlier version's copy stopped with the folder locked)
// is waited for, then said: by the start and by a keep.

#include "support/DialogScript.h"
#include "support/environment.h"
#include "support/fixture.h"
#include "support/folder_locks.h"
#include "support/own_folders.h"

#include "base/session.h"
#include "printing/trabajos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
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
// folder 0775 and the database 0660, both of root and of the installation's group. The folders
// above it that are the test program's own are searchable by everyone meanwhile, as the folders
// above an installation are. Everything is given back as it was when the object goes.
class CarpetaCompartida {
public:
    explicit CarpetaCompartida(const QString& carpeta)
    {
        const QString propia = testsupport::ownFolder();
        cambiar(carpeta, 0775, kGrupo);
        cambiar(carpeta + QStringLiteral("/Vavazera.mdb"), 0660, kGrupo);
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
// once, and the jobs are kept without a box.
TEST_F(JobsFileTest, OnAFolderWithoutLocksTheCopyGoesOnAndTheStartSaysSo)
{
    const testsupport::ScopedFolderLocks sinBloqueos(FolderLocks::None);
    DialogScript cuadros;
    printing::retomarTrabajos();
    const QString inicio(
        "La carpeta del programa no admite bloqueos de archivos: el archivo Impresiones.pendientes se modificará sin "
        "bloquearlo.\nSi otra copia del programa usa esta carpeta al mismo tiempo, cada una puede borrar los trabajos de "
        "impresión que sigue la otra; use una sola copia a la vez.");
    EXPECT_EQ(cuadros.texts().join(" | ").toStdString(), inicio.toStdString());
    printing::seguirTrabajo(trabajo(0, 1));
    printing::seguirTrabajo(trabajo(0, 2));
    EXPECT_EQ(cuadros.texts().join(" | ").toStdString(), inicio.toStdString());
    EXPECT_EQ(enArchivo().toStdString(), "1001 1002");
}

// Another copy holds the lock and does not let go: the start waits for it, then says so and
// follows what the file keeps; a keep waits, then says so and leaves its form unprinted. Once the
// copy goes on, its change is made and the lock is free. A copy of this version stopped in the sync
// of its change (its disk hangs), and a copy of an earlier version, which locks the program folder,
// stopped with it locked.
TEST_F(JobsFileTest, ACopyThatHoldsTheLockAndStopsIsWaitedForThenSaid)
{
    struct Caso {
        const char* nombre;
        std::function<void(Copia&)> otra;
        bool inicio;  // the start is tried too
        QString archivo;  // the file's forms once the other copy went on, before this one's next keep
    };
    const QByteArray carpeta = QFile::encodeName(folder());
    const Caso casos[] = {
        {"esta versión, detenida en el sync de su cambio",
         [](Copia& yo) {
             testsupport::stopAtSyncOf("Impresiones.pendientes.");
             printing::seguirTrabajo(trabajo(1, 1));
             printing::dejarDeSeguir();
             yo.decir("guardado");
         },
         true, "2001"},
        {"una versión anterior, detenida con la carpeta bloqueada",
         [&](Copia& yo) {
             const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return yo.decir("sin bloqueo");
             ::raise(SIGSTOP);
             yo.decir("soltado");
         },
         false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        QFile::remove(printing::archivoTrabajos());
        Copia otra(c.otra);
        ASSERT_TRUE(otra.detenida());
        if (c.inicio) {
            DialogScript inicio;
            printing::retomarTrabajos();
            EXPECT_EQ(inicio.texts().join(" | ").toStdString(),
                      (kOcupado + "\nSe seguirán los trabajos que el archivo ya guarda; mientras la otra copia no termine, "
                                  "los formularios que se envíen a imprimir quedarán como no impresos.")
                          .toStdString());
        }
        {
            DialogScript guardar;
            printing::seguirTrabajo(trabajo(0, 1));
            EXPECT_EQ(guardar.texts().join(" | ").toStdString(), keepBox(trabajo(0, 1)).toStdString());
        }
        EXPECT_EQ(enArchivo().toStdString(), "");
        otra.continuar();
        EXPECT_EQ(otra.resto().toStdString(), c.inicio ? "guardado" : "soltado");
        EXPECT_EQ(enArchivo().toStdString(), c.archivo.toStdString());
        DialogScript despues;
        printing::seguirTrabajo(trabajo(0, 2));
        EXPECT_TRUE(despues.texts().isEmpty()) << despues.texts().join(" | ").toStdString();
        EXPECT_EQ(enArchivo().toStdString(), (c.archivo.isEmpty() ? QStringLiteral("1002") : "1002 " + c.archivo).toStdString());
    }
}
