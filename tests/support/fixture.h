#pragma once
// testsupport::ProgramFolderTest: every test gets a fresh temporary program folder
// (Ruta_Aplicacion points at it) holding a fresh "Vavazera.mdb" with the schema and the reference
// rows, and the session open on it (dbVorudiva, VarAccesoBase). At the end the connection is
// closed and the folder removed.
//
//   class frmPadronTest : public testsupport::ProgramFolderTest {};
//   TEST_F(frmPadronTest, SavesATaxpayer) { Base().execute(...); ... folder() ... }
//
// The database is a copy of one template built per test process (key derivation is slow), with
// the project's activity nomenclature (data/nomenclatura.csv, or the file VZ_NOMENCLATURE names).
// The restore window and the program's end are replaced by recorders: restoreCalls() and
// terminations() tell whether the session asked for them.

#include "core/entrypoints.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "support/fixture_base.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

class ProgramFolderTest : public ::testing::Test {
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

    // Arguments of each call of the restore entry point, and calls of the program's end.
    const std::vector<bool>& restoreCalls() const { return restoreCalls_; }
    int terminations() const { return terminations_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::vector<bool> restoreCalls_;
    int terminations_ = 0;
    core::EntryPoints savedEntryPoints_;
};

}  // namespace testsupport
