#include "printing/trabajos.h"

#include "base/datafiles.h"
#include "base/session.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/report/PrintServer.h"
#include "platform/ui/Dialogs.h"
#include "printing/FileMancha.h"
#include "printing/mancha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

// How often the open jobs are asked about.
constexpr auto kIntervalo = std::chrono::milliseconds(500);

// The family's header table and the prefix of its columns; an empty table for another family.
struct Tabla {
    QString nombre;
    QString prefijo;
};
Tabla tablaDe(const QString& tipo)
{
    if (tipo == QLatin1String("CM01") || tipo == QLatin1String("CM02")) return {QStringLiteral("cnv_padronrpt"), QStringLiteral("Prp")};
    if (tipo == QLatin1String("CM03") || tipo == QLatin1String("CM04"))
        return {QStringLiteral("CNV_PadronRptCM0304"), QStringLiteral("Prd")};
    if (tipo == QLatin1String("CM05")) return {QStringLiteral("CNV_Padron1CM05"), QStringLiteral("Prd")};
    return {};
}

// The file's name in the program folder; an interrupted write leaves it with a dot and six
// letters or digits after it.
const QString kArchivo = QStringLiteral("Impresiones.pendientes");

// Far more than any number of open jobs takes: a larger file is not one of ours, and holds no
// copy's jobs.
constexpr qint64 kLargoMaximo = 1 << 20;

// The lock file beside it (see Cerrojo).
const QString kCerrojo = QStringLiteral("Impresiones.lck");

// What was read from the file.
struct Lectura {
    QList<TrabajoAbierto> trabajos;
    db::Error falla;    // why it could not be read; number 0 when it was, or is absent
    int ilegibles = 0;  // its lines that are not jobs (a file of lines and no job: `falla` says it)
    // With `falla`: a plain file that may hold other copies' lines stands at the name and could not
    // be read (no permission to read it, a read that failed), or what stands there could not be
    // looked at; its lines are unknown. A plain file larger than any jobs' file (kLargoMaximo) is no
    // copy's: it is said as lines that are not jobs are, and is not this.
    bool sinLeer = false;
};

db::Error noSeLee(int numero, const QString& motivo)
{
    return {numero, QStringLiteral("No se puede leer el archivo %1: %2").arg(kArchivo, motivo)};
}

db::Error noSeLee(int codigo)
{
    switch (codigo) {
    case EACCES:
    case EPERM: return noSeLee(db::err::CannotOpen, QStringLiteral("no tiene permiso de lectura"));
    case EIO: return noSeLee(db::err::Io, QStringLiteral("el disco no lo pudo leer"));
    default: return noSeLee(db::err::CannotOpen, QStringLiteral("error del sistema %1").arg(codigo));
    }
}

// One line per job, its fields separated by tabs: family, report number, queue, job number, title,
// then the server's time of the job's creation and the user who sent it. A line of five fields was
// written by an earlier version that kept neither: the line was written after the server took its
// job, so the job was created no later than the file's last change, which the line then stands
// for; a job that got the number later (the server's history cleared while the program was
// closed) is not taken for it. Kept again, such a line carries that moment as its sixth field.
Lectura leer()
{
    Lectura r;
    const QByteArray ruta = QFile::encodeName(archivoTrabajos());
    struct stat st = {};
    if (::lstat(ruta.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            r.falla = noSeLee(errno);
            r.sinLeer = true;
        }
        return r;
    }
    if (S_ISDIR(st.st_mode)) r.falla = noSeLee(db::err::CannotOpen, QStringLiteral("es una carpeta"));
    else if (S_ISLNK(st.st_mode)) r.falla = noSeLee(db::err::CannotOpen, QStringLiteral("es un enlace a otro archivo"));
    else if (!S_ISREG(st.st_mode)) r.falla = noSeLee(db::err::CannotOpen, QStringLiteral("no es un archivo común"));
    if (r.falla.number) return r;
    // Never through a link, never waiting for a writer (a pipe put there after the look above).
    const db::PlainFile leido = db::readPlainFile(archivoTrabajos(), kLargoMaximo, false);
    switch (leido.kind) {
    case db::PlainFile::Read: break;
    case db::PlainFile::NotPlain: r.falla = noSeLee(db::err::CannotOpen, QStringLiteral("no es un archivo común")); break;
    case db::PlainFile::TooLarge:
        r.falla = noSeLee(db::err::CannotOpen, QStringLiteral("no es un archivo de trabajos de impresión"));
        break;
    case db::PlainFile::Failed:
        r.falla = leido.error == ELOOP ? noSeLee(db::err::CannotOpen, QStringLiteral("es un enlace a otro archivo"))
                                       : noSeLee(leido.error);
        r.sinLeer = leido.error != ELOOP;
        break;
    }
    if (r.falla.number) return r;
    const QByteArray& texto = leido.bytes;
    const qint64 cambiado = leido.modified;
    int ilegibles = 0;
    for (const QByteArray& linea : texto.split('\n')) {
        if (linea.isEmpty()) continue;
        const QStringList c = QString::fromUtf8(linea).split(QLatin1Char('\t'));
        TrabajoAbierto t;
        bool bien = c.size() >= 5 && c.size() <= 7;
        if (bien) {
            t = {c[0], c[1], c[2], c[3].toInt(), c[4]};
            if (c.size() == 7) t.origen = {c[5].toLongLong(), c[6], 0};
            else t.origen.createdBy = c.size() == 6 ? c[5].toLongLong() : cambiado;
            bien = !tablaDe(t.tipo).nombre.isEmpty() && reportNumber(t.numForm) && t.trabajo > 0 && !t.cola.isEmpty() &&
                   (t.origen.created > 0 || t.origen.createdBy > 0);
        }
        if (bien) r.trabajos << t;
        else ++ilegibles;
    }
    r.ilegibles = ilegibles;
    if (ilegibles > 0 && r.trabajos.isEmpty())
        r.falla = noSeLee(db::err::CannotOpen, ilegibles == 1 ? QStringLiteral("una de sus líneas no es un trabajo de impresión")
                                                      : QStringLiteral("%1 de sus líneas no son trabajos de impresión").arg(ilegibles));
    return r;
}

QByteArray lineaDe(const TrabajoAbierto& t)
{
    QStringList c{t.tipo, t.numForm, t.cola, QString::number(t.trabajo), t.titulo};
    if (t.origen.created > 0) c << QString::number(t.origen.created) << t.origen.user;
    else c << QString::number(t.origen.createdBy);
    return c.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// Puts `trabajos` in the file's place (removes it when none is left), on disk before it returns:
// written to a new file beside it, synced, renamed over the name. Whatever stood at the name that
// was not a folder is replaced, never written through; a folder stays, and nothing is kept then.
db::Error escribir(const QList<TrabajoAbierto>& trabajos)
{
    const QString ruta = archivoTrabajos();
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st = {};
    const bool hay = ::lstat(nombre.constData(), &st) == 0;
    if (hay && S_ISDIR(st.st_mode)) return errorDeArchivoDelPrograma(kArchivo, EISDIR);
    if (trabajos.isEmpty()) {
        // Only a plain file held jobs of the program's.
        if (!hay || !S_ISREG(st.st_mode)) return {};
        if (::unlink(nombre.constData()) != 0 && errno != ENOENT) return errorDeArchivoDelPrograma(kArchivo, errno);
        db::syncFolderOf(ruta);
        return {};
    }
    QByteArray texto;
    for (const TrabajoAbierto& t : trabajos) texto += lineaDe(t);
    if (!db::replaceContents(ruta, texto, core::permisosBase())) return errorDeArchivoDelPrograma(kArchivo, errno);
    return {};
}

// How long a copy waits for another to finish its change of the file: one holds the lock only
// while it reads and replaces a small file, so a longer wait is a copy stopped while it held it,
// which does not hold this one's windows for good.
constexpr qint64 kEsperaCerrojoMs = 10000;

// An exclusive lock on the first byte of the open file `fd`, of its open alone (another open of
// the file in this process is another holder), without waiting.
bool bloquear(int fd)
{
    struct flock f = {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &f) == 0;
}

// The lock every copy of the program takes while it reads, changes and replaces the jobs' file,
// and while the start removes what an interrupted write left: two users of one installation run a
// copy each, and each changes only its own lines of the file as it finds it under the lock.
//
// It locks the first byte of the lock file beside the jobs' file (kCerrojo), a plain file of the
// program's own opened for writing, so that it holds on a network folder too, where an exclusive
// lock on a file opened only to read is refused. The file is opened as the jobs' file is read,
// never through a link and never waiting on a pipe, and made with the database's group, its
// owner's bits, read and write for the group only when the group may write the database, and
// nothing for others (FileMode::onlyWriters): every user who may change the installation's
// database (its owner, and its group when the group may write it) opens it for writing, and no one
// else opens it at all, since any lock, a read lock too, needs only a descriptor of the file, and
// a user who could open it only to read could hold it and keep every copy from changing the jobs'
// file. A lock file of this user's with more bits than that (an earlier version made it with the
// database's mode, or with the group's read bit) loses them here; a descriptor someone opened
// before that keeps its access until it is closed. One of another user's keeps its mode until that
// user's copy takes the lock.
//
// Copies of earlier versions lock the program folder itself (flock), a lock anyone who can open the
// folder may hold. It is tried once, without waiting, after the first: when it is free it is taken,
// and an earlier copy that asks for it meanwhile does not get it until this one is done; when it is
// held (an earlier copy amid its change, or any user who can read the folder) this copy goes on
// without it, and a change an earlier copy makes at that very moment can lose this copy's lines, or
// this copy the earlier one's. Both locks go with the process however it ends.
//
// A folder whose file system keeps no locks at all is changed unlocked, as by one copy
// (sinBloqueos: the start says so).
class Cerrojo {
public:
    Cerrojo()
    {
        const db::FileMode modo = core::permisosBase().onlyWriters();
        archivo_ = db::openSharedFile(Ruta_Aplicacion() + kCerrojo, modo);
        if (archivo_ < 0) {
            fallar(errno, true);
            return;
        }
        // The group's and others' bits it may keep (without a database, the group's as they are).
        const mode_t ajenos = modo.known() ? mode_t(modo.dataBits()) & 0070 : mode_t(0070);
        struct stat st = {};
        if (::fstat(archivo_, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0077 & ~ajenos))
            ::fchmod(archivo_, st.st_mode & ~(0077 & ~ajenos) & 07777);
        QElapsedTimer espera;
        espera.start();
        while (!bloquear(archivo_)) {
            if (errno == EINTR) continue;
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
                sinBloqueos_ = true;
                break;
            }
            if (errno != EAGAIN && errno != EACCES) {
                fallar(errno, false);
                return;
            }
            if (espera.hasExpired(kEsperaCerrojoMs)) {
                fallar(EWOULDBLOCK, false);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Held, or refused for any other reason (a network folder, a file system without locks):
        // this copy goes on without it.
        carpeta_ = ::open(QFile::encodeName(Ruta_Aplicacion()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (carpeta_ >= 0 && ::flock(carpeta_, LOCK_EX | LOCK_NB) != 0) ::close(std::exchange(carpeta_, -1));
    }
    ~Cerrojo()
    {
        if (carpeta_ >= 0) ::close(carpeta_);
        if (archivo_ >= 0) ::close(archivo_);
    }
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;

    // Why the lock was not taken (errno; EWOULDBLOCK: another copy held it all the wait); 0 when
    // it is held, or when the file system keeps no locks.
    int error() const { return error_; }
    // The failure as the boxes say it.
    const db::Error& falla() const { return falla_; }
    // No lock is held: the file system keeps none.
    bool sinBloqueos() const { return sinBloqueos_; }

private:
    // The lock file's own failures (what stands at its name, a lock file this user may not
    // write) name it; what keeps the folder from being written, or another copy holding the lock,
    // is said of the jobs' file.
    void fallar(int codigo, bool alAbrir)
    {
        error_ = codigo;
        const auto delCerrojo = [](const QString& motivo) {
            return db::Error{db::err::CannotOpen, QStringLiteral("No se puede abrir el archivo %1: %2").arg(kCerrojo, motivo)};
        };
        struct stat st = {};
        if (alAbrir && codigo == ELOOP) falla_ = delCerrojo(QStringLiteral("es un enlace a otro archivo"));
        else if (alAbrir && codigo == EISDIR) falla_ = delCerrojo(QStringLiteral("es una carpeta"));
        else if (alAbrir && codigo == EINVAL) falla_ = delCerrojo(QStringLiteral("no es un archivo común"));
        else if (alAbrir && (codigo == EACCES || codigo == EPERM) &&
                 ::lstat(QFile::encodeName(Ruta_Aplicacion() + kCerrojo).constData(), &st) == 0)
            falla_ = {db::err::ReadOnly, QStringLiteral("No se puede modificar el archivo %1: no tiene permiso de escritura").arg(kCerrojo)};
        else falla_ = errorDeArchivoDelPrograma(kArchivo, codigo);
    }

    int archivo_ = -1;
    int carpeta_ = -1;
    int error_ = 0;
    db::Error falla_;
    bool sinBloqueos_ = false;
};

// Two lines name the same job when they would be written the same.
bool mismo(const TrabajoAbierto& a, const TrabajoAbierto& b) { return lineaDe(a) == lineaDe(b); }

// This copy's change of the file, made on the file as it is under the lock: the jobs `quitar`
// leave it and `agregar` enter it, and the other copies' lines stay. What the program never makes
// at the name (a link, a pipe, a device) is replaced, and so is a file that by the program's own
// rule is no jobs' file: one whose lines are not jobs (they were said at the start, or are no
// one's), or one larger than any jobs' file. A plain file that cannot be read (no permission, a
// failing disk) may hold other copies' lines, and stays as it is: the change fails with the
// reason.
db::Error cambiar(const QList<TrabajoAbierto>& agregar, const QList<TrabajoAbierto>& quitar)
{
    const Cerrojo cerrojo;
    if (cerrojo.error()) return cerrojo.falla();
    const Lectura l = leer();
    if (l.sinLeer) return l.falla;
    QList<TrabajoAbierto> trabajos = l.trabajos;
    trabajos.removeIf([&](const TrabajoAbierto& g) {
        const auto es = [&](const TrabajoAbierto& t) { return mismo(g, t); };
        return std::any_of(quitar.begin(), quitar.end(), es) || std::any_of(agregar.begin(), agregar.end(), es);
    });
    return escribir(trabajos << agregar);
}

// At the start, under the lock: removes the new files an interrupted write left beside the name,
// and beside the lock file's (the program's own, plain files of this user; nothing else).
void quitarTemporales()
{
    static const QRegularExpression temporal(QStringLiteral("^(%1|%2)\\.[A-Za-z0-9]{6}$")
                                                 .arg(QRegularExpression::escape(kArchivo), QRegularExpression::escape(kCerrojo)));
    const QString carpeta = Ruta_Aplicacion();
    bool quitados = false;
    const QStringList nombres{kArchivo + QStringLiteral(".??????"), kCerrojo + QStringLiteral(".??????")};
    for (const QString& n : QDir(carpeta).entryList(nombres, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (!temporal.match(n).hasMatch()) continue;
        const QByteArray ruta = QFile::encodeName(carpeta + n);
        struct stat st = {};
        if (::lstat(ruta.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        quitados = ::unlink(ruta.constData()) == 0 || quitados;
    }
    if (quitados) db::syncFolderOf(carpeta + kArchivo);
}

// Follows the open jobs on a thread of its own (a server far away never holds the windows) and
// settles each change on the user's thread.
class Seguidor : public QObject {
public:
    ~Seguidor() override { detener(); }

    void agregar(const TrabajoAbierto& t)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            for (const auto& [n, e] : trabajos_)
                if (mismo(e.t, t)) return;
            trabajos_[siguiente_++] = Entrada{t, report::JobState::Open};
        }
        if (!hilo_.joinable()) {
            parar_ = false;
            hilo_ = std::thread([this] { seguir(); });
        }
        cv_.notify_all();
    }

    void detener()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            parar_ = true;
            trabajos_.clear();
        }
        cv_.notify_all();
        if (hilo_.joinable()) hilo_.join();
    }

private:
    struct Entrada {
        TrabajoAbierto t;
        report::JobState::Kind estado;  // the last state settled
    };
    struct Cambio {
        TrabajoAbierto t;
        report::JobState::Kind estado;
    };

    void seguir()
    {
        for (;;) {
            std::map<int, Entrada> copia;
            {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait_for(l, kIntervalo, [this] { return parar_; });
                if (parar_) return;
                copia = trabajos_;
            }
            QList<Cambio> cambios;
            std::map<int, report::JobState::Kind> nuevos;
            for (const auto& [n, e] : copia) {
                const report::JobState s = report::jobState(e.t.trabajo, e.t.cola, e.t.titulo, e.t.origen);
                // No answer: asked again later (and at the next start when the program ends first).
                if (s.kind == report::JobState::NoAnswer || s.kind == e.estado) continue;
                cambios << Cambio{e.t, s.kind};
                nuevos[n] = s.kind;
            }
            if (cambios.isEmpty()) continue;
            {
                std::lock_guard<std::mutex> l(m_);
                if (parar_) return;
                for (const auto& [n, estado] : nuevos) {
                    const auto it = trabajos_.find(n);
                    if (it == trabajos_.end()) continue;
                    if (estado == report::JobState::Open || estado == report::JobState::Held ||
                        estado == report::JobState::Stopped)
                        it->second.estado = estado;
                    else
                        trabajos_.erase(it);
                }
            }
            QMetaObject::invokeMethod(this, [this, cambios] { asentar(cambios); }, Qt::QueuedConnection);
        }
    }

    // On the user's thread: the flags, the status bar, the boxes.
    void asentar(const QList<Cambio>& cambios)
    {
        QList<TrabajoAbierto> terminados;
        QStringList impresos;
        for (const Cambio& c : cambios) {
            const QString motivo = report::describe(c.estado, c.t.cola);
            switch (c.estado) {
            case report::JobState::Open: continue;
            case report::JobState::Held:
            case report::JobState::Stopped:
                esperas_ << QStringLiteral("No se imprimió todavía el Formulario %1: %2").arg(c.t.formulario(), motivo);
                continue;
            case report::JobState::Completed:
                try {
                    marcarImpreso(Base(), c.t.tipo, c.t.numForm);
                } catch (const db::Exception& e) {
                    // Kept in the file: the next start marks it.
                    db::setCurrentError(e.error());
                    ui::msgBox(QStringLiteral("Error. Guardar Impresion !"), ui::Buttons::Ok, ui::Icon::Critical);
                    Mostrar_Error();
                    continue;
                }
                impresos << QStringLiteral("Formulario %1 impreso en \"%2\"").arg(c.t.formulario(), c.t.cola);
                break;
            case report::JobState::Unknown:
                fallas_ << QStringLiteral("No se sabe si se imprimió el Formulario %1: %2; queda como no impreso")
                               .arg(c.t.formulario(), motivo);
                break;
            default:
                fallas_ << QStringLiteral("No se imprimió el Formulario %1: %2").arg(c.t.formulario(), motivo);
                break;
            }
            terminados << c.t;
        }
        // Not written: the next start asks the server again about the jobs settled here.
        db::Error falla;
        if (!terminados.isEmpty()) falla = cambiar({}, terminados);
        const QStringList linea = fallas_ + esperas_ + impresos;
        if (!linea.isEmpty()) core::Informar_Ubicacion(linea.join(QStringLiteral(" / ")));
        if (falla.number) {
            ui::beep();
            ui::msgBox(QStringLiteral("%1 - %2\nAl iniciar el programa se volverá a consultar la impresora por los trabajos ya terminados.")
                           .arg(falla.number)
                           .arg(falla.description),
                       ui::Buttons::Ok, ui::Icon::Critical);
        }
        avisar();
    }

    // The boxes of what did not print, one of each kind at a time: what comes while one is shown
    // goes into the next.
    void avisar()
    {
        if (avisando_) return;
        avisando_ = true;
        while (!fallas_.isEmpty() || !esperas_.isEmpty()) {
            if (!fallas_.isEmpty()) {
                const QStringList lineas = std::exchange(fallas_, {});
                ui::beep();
                ui::msgBox(QStringLiteral("%1 - %2\n%3").arg(db::err::Other).arg(lineas.join(QLatin1Char('\n')), core::kElegirImpresora),
                           ui::Buttons::Ok, ui::Icon::Critical);
                continue;
            }
            const QStringList lineas = std::exchange(esperas_, {});
            ui::msgBox(lineas.join(QLatin1Char('\n')) +
                           (lineas.size() == 1 ? QStringLiteral("\nSe marcará como impreso cuando la impresora lo imprima.")
                                               : QStringLiteral("\nSe marcarán como impresos cuando la impresora los imprima.")),
                       ui::Buttons::Ok, ui::Icon::Warning);
        }
        avisando_ = false;
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread hilo_;
    bool parar_ = false;
    std::map<int, Entrada> trabajos_;
    int siguiente_ = 0;
    QStringList fallas_, esperas_;
    bool avisando_ = false;
};

Seguidor*& seguidor()
{
    static Seguidor* s = nullptr;
    return s;
}

// The follower, made when none runs.
Seguidor& elSeguidor()
{
    Seguidor*& s = seguidor();
    if (!s) {
        s = new Seguidor;
        // Stopped with the application, before the objects it posts to are gone.
        static QPointer<QCoreApplication> conectada;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && conectada != app) {
            conectada = app;
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { dejarDeSeguir(); });
        }
    }
    return *s;
}

}  // namespace

QString archivoTrabajos() { return Ruta_Aplicacion() + QStringLiteral("Impresiones.pendientes"); }

QList<TrabajoAbierto> trabajosGuardados() { return leer().trabajos; }

void marcarImpreso(db::Database& d, const QString& tipo, const QString& numForm)
{
    const auto [tabla, p] = tablaDe(tipo);
    const std::optional<qint64> numero = reportNumber(numForm);
    if (tabla.isEmpty() || !numero) return;
    // A reprint of a form already marked writes nothing: a durable write would cost more than
    // the rest of the print.
    const bool marcado =
        d.query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2_i_NumRep = ? AND %2_i_Impreso = 1").arg(tabla, p), {*numero})
            .value(0)
            .toLongLong() > 0;
    if (!marcado) d.execute(QStringLiteral("UPDATE %1 SET %2_i_Impreso = 1 WHERE %2_i_NumRep = ?").arg(tabla, p), {*numero});
}

void seguirTrabajo(const TrabajoAbierto& t)
{
    Seguidor& s = elSeguidor();
    core::Informar_Ubicacion(QStringLiteral("Formulario %1 enviado a \"%2\"").arg(t.formulario(), t.cola));
    if (const db::Error falla = cambiar({t}, {}); falla.number) {
        ui::beep();
        ui::msgBox(QStringLiteral("%1 - %2\nEl Formulario %3 queda como no impreso: no se seguirá su trabajo en la impresora \"%4\".")
                       .arg(falla.number)
                       .arg(falla.description, t.formulario(), t.cola),
                   ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    s.agregar(t);
}

void retomarTrabajos()
{
    Lectura l;
    db::Error ocupado;  // another copy held the lock all the wait
    bool sinBloqueos = false;
    {
        // A write of another copy in course is no leftover: without the lock nothing is removed.
        const Cerrojo cerrojo;
        if (!cerrojo.error()) quitarTemporales();
        if (cerrojo.error() == EWOULDBLOCK) ocupado = cerrojo.falla();
        sinBloqueos = cerrojo.sinBloqueos();
        l = leer();
    }
    Seguidor& s = elSeguidor();
    if (ocupado.number) {
        ui::beep();
        ui::msgBox(QStringLiteral("%1 - %2\nSe seguirán los trabajos que el archivo ya guarda; mientras la otra copia no termine, "
                                  "los formularios que se envíen a imprimir quedarán como no impresos.")
                       .arg(ocupado.number)
                       .arg(ocupado.description),
                   ui::Buttons::Ok, ui::Icon::Critical);
    }
    if (sinBloqueos) {
        ui::msgBox(QStringLiteral("La carpeta del programa no admite bloqueos de archivos: el archivo %1 se modificará sin "
                                  "bloquearlo.\nSi otra copia del programa usa esta carpeta al mismo tiempo, cada una puede "
                                  "borrar los trabajos de impresión que sigue la otra; use una sola copia a la vez.")
                       .arg(kArchivo),
                   ui::Buttons::Ok, ui::Icon::Warning);
    }
    if (l.falla.number) {
        ui::beep();
        ui::msgBox(QStringLiteral("%1 - %2\nLos formularios enviados a imprimir cuyo trabajo no había terminado quedan como no impresos.")
                       .arg(l.falla.number)
                       .arg(l.falla.description),
                   ui::Buttons::Ok, ui::Icon::Critical);
    } else if (l.ilegibles > 0) {
        // Some lines are jobs: those are followed.
        const QString lineas =
            l.ilegibles == 1 ? QStringLiteral("No se puede leer una línea del archivo %1: no es un trabajo de impresión\n"
                                              "El formulario de esa línea queda como no impreso").arg(kArchivo)
                             : QStringLiteral("No se pueden leer %1 líneas del archivo %2: no son trabajos de impresión\n"
                                              "Los formularios de esas líneas quedan como no impresos").arg(l.ilegibles).arg(kArchivo);
        ui::beep();
        ui::msgBox(QStringLiteral("%1 - %2; los trabajos de las demás líneas se seguirán hasta que terminen.")
                       .arg(db::err::CannotOpen)
                       .arg(lineas),
                   ui::Buttons::Ok, ui::Icon::Critical);
    }
    // A line that names another user is that user's copy's, which follows it and settles it.
    QString usuario;
    for (const TrabajoAbierto& t : l.trabajos) {
        if (!t.origen.user.isEmpty() && usuario.isEmpty()) usuario = report::user();
        if (t.origen.user.isEmpty() || t.origen.user == usuario) s.agregar(t);
    }
}

void dejarDeSeguir()
{
    if (Seguidor* s = std::exchange(seguidor(), nullptr)) {
        s->detener();
        delete s;
    }
}

}  // namespace printing
