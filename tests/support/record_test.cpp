/*
 * Runs the program folder's own set-up first, then sets VarVersion to kVersion.
 */
#include "support/record_test.h"

#include "core/princ.h"

namespace staging {

void RecordTest::SetUp()
{
    ProgramFolderTest::SetUp();
    VarVersion = kVersion;
}

}  // namespace staging
