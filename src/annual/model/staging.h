#pragma once
// The CM05 form of a declaration staged for printing: five rows under one new report number, a
// header row in CNV_Padron1CM05 and one row in each of CNV_Padron2CM05 to CNV_Padron5CM05.
// Most of the form travels as fixed-width lines of the texts the editor shows, placed field by
// field (trimmed, cut to the field or filled with blanks); the CM05 barcode record takes its
// fields out of them by position.
//
// The staging runs inside its caller's transaction and catches nothing. Every value is bound.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace db {
class Database;
}

namespace annual {

class Celdas;

// One exemption line as the window shows it.
struct ExencionMostrada {
    QString ley;            // law box text
    QString jurisdiccion;   // the chosen list entry's text ("" for none)
    QString porcentaje;
    QString inicio;         // formatted text of the date box ("  /  /    " empty)
    QString expiracion;
};

// What the window shows of the declaration to stage.
struct FormularioCM05 {
    QString cuit;            // eleven digits
    QString cuitMostrado;    // "20 - 12345678 - 6"
    QString anio;            // four digits
    QString numero;          // two digits
    QString inscripcion;     // as the header shows it ("" for none)
    int veska = 0;
    QString nai, montoDesgrab, alicuota, totalR3;  // Rubro 3.1
    QString montoDeduc, montoIva;                  // Rubro 4
    std::array<ExencionMostrada, 3> exenciones;
    QString fecUltBalance;   // formatted text of the balance date box
    const Celdas* actividades = nullptr;
    const Celdas* jurisdicciones = nullptr;
    QString observacion;
};

// The lines.
QString Linea_DIBNG(const QString& nai, const QString& desgrab, const QString& alicuota, const QString& total);
QString Linea_Tot(const QString& deduc, const QString& iva);
// The exemption line before trimming (74 characters); Sql_Texto's rules apply when staged.
QString Linea_Exencion(const ExencionMostrada& e);
// An activity grid row (168 characters) and the Total row (64 characters before trimming).
QString Linea_Actividad(const QStringList& celdas);
QString Linea_TotalActividades(const QString& i, const QString& ii, const QString& iii);
// A jurisdiction grid row (208 characters).
QString Linea_Jurisdiccion(const QStringList& celdas);
// The fiscal address line (before trimming).
QString Linea_Domicilio(const QString& calle, const QString& numero, const QString& piso, const QString& oficina,
                        const QString& cdp, const QString& localidad, const QString& abreviatura);

// Stages the form; the new report number, or -1 when the register holds no name, fiscal
// address or abbreviation of its jurisdiction for the taxpayer (nothing is written then).
qint64 Guardar_ReporteCM05(db::Database& d, const FormularioCM05& f, const QDateTime& momento);

}  // namespace annual
