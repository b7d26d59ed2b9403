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

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

// The folder is the plain tests' (PlainFolderTest); the session is opened by the shell instead.
class ProgramFolderTest : public PlainFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Arguments of each call of the restore entry point, and calls of the program's end.
    const std::vector<bool>& restoreCalls() const { return restoreCalls_; }
    int terminations() const { return terminations_; }

private:
    std::vector<bool> restoreCalls_;
    int terminations_ = 0;
    core::EntryPoints savedEntryPoints_;
};

}  // namespace testsupport
