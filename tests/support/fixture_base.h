#pragma once
// The program folder of a test of plain code: a fresh temporary program folder (Ruta_Aplicacion
// points at it) holding a fresh "Vavazera.mdb" with the schema and the reference rows, and the
// session open on it through the base (core::abrirBase). Nothing of the shell: no entry points,
// no boxes. The template database and the nomenclature are the window tests' (fixture.h).

#include "base/session.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The nomenclature file the test databases load.
QString nomenclaturePath();
// The public activity classification data/nomenclatura.csv is generated from: VZ_PUBLIC_NOMENCLATURE,
// else ../shared/data/activity-nomenclature/ beside the sources; "" when it is not there.
QString publicNomenclaturePath();
// The template database of this process (built on first use).
QString templateDatabase();

class PlainFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder, with its trailing "/".
    QString folder() const { return Ruta_Aplicacion(); }
    QString databasePath() const { return folder() + QStringLiteral("Vavazera.mdb"); }
    // The open connection (fails the test when the session is closed).
    db::Database& base();
    // Closes the session (dbVorudiva empty), e.g. before damaging or replacing the file.
    void closeSession() { dbVorudiva.reset(); }

    // The fresh program folder with the template database copied in, the settings file and the
    // key set: everything but the opening of the session.
    void prepareFolder();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace testsupport
