#pragma once
// The program folder of the record tests: staged rows (staging_rows.h) built into records by the
// print road.

#include "support/fixture.h"
#include "support/staging_rows.h"

namespace staging {

// A fresh program folder and database, with the program's version text (VarVersion) set to
// kVersion as the print road reads it.
class RecordTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
};

}  // namespace staging
