#include "printing/trabajos.h"

#include "base/session.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/report/PrintServer.h"
#include "platform/ui/Dialogs.h"
#include "printing/mancha.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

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

// One line per job: family, report number, queue, job number, title, separated by tabs.
QList<TrabajoAbierto> leer()
{
    QList<TrabajoAbierto> out;
    QFile f(archivoTrabajos());
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QStringList c = QString::fromUtf8(linea).split(QLatin1Char('\t'));
        if (c.size() != 5) continue;
        TrabajoAbierto t{c[0], c[1], c[2], c[3].toInt(), c[4]};
        if (tablaDe(t.tipo).nombre.isEmpty() || !reportNumber(t.numForm) || t.trabajo <= 0 || t.cola.isEmpty()) continue;
        out << t;
    }
    return out;
}

// Rewrites the file with `trabajos` (removes it when none is left), on disk before it returns.
void escribir(const QList<TrabajoAbierto>& trabajos)
{
    const QString ruta = archivoTrabajos();
    if (trabajos.isEmpty()) {
        if (QFile::exists(ruta) && QFile::remove(ruta)) db::syncFolderOf(ruta);
        return;
    }
    QByteArray texto;
    for (const TrabajoAbierto& t : trabajos)
        texto += QStringList{t.tipo, t.numForm, t.cola, QString::number(t.trabajo), t.titulo}.join(QLatin1Char('\t')).toUtf8() + '\n';
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(texto);
    if (f.commit()) db::syncFolderOf(ruta);
}

bool mismo(const TrabajoAbierto& a, const TrabajoAbierto& b) { return a.trabajo == b.trabajo && a.cola == b.cola; }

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
                const report::JobState s = report::jobState(e.t.trabajo, e.t.cola, e.t.titulo);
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
        QList<TrabajoAbierto> guardados = leer();
        const int antes = guardados.size();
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
            guardados.removeIf([&](const TrabajoAbierto& g) { return mismo(g, c.t); });
        }
        if (guardados.size() != antes) escribir(guardados);
        const QStringList linea = fallas_ + esperas_ + impresos;
        if (!linea.isEmpty()) core::Informar_Ubicacion(linea.join(QStringLiteral(" / ")));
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

QList<TrabajoAbierto> trabajosGuardados() { return leer(); }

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
    QList<TrabajoAbierto> guardados = leer();
    guardados.removeIf([&](const TrabajoAbierto& g) { return mismo(g, t); });
    guardados << t;
    escribir(guardados);
    core::Informar_Ubicacion(QStringLiteral("Formulario %1 enviado a \"%2\"").arg(t.formulario(), t.cola));
    elSeguidor().agregar(t);
}

void retomarTrabajos()
{
    for (const TrabajoAbierto& t : leer()) elSeguidor().agregar(t);
}

void dejarDeSeguir()
{
    if (Seguidor* s = std::exchange(seguidor(), nullptr)) {
        s->detener();
        delete s;
    }
}

}  // namespace printing
