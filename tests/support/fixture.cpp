#include "support/fixture.h"

#include "core/printerchoice.h"
#include "platform/registry/Registry.h"
#include "support/DialogScript.h"

#include <QFile>

namespace testsupport {

void ProgramFolderTest::SetUp()
{
    savedEntryPoints_ = core::entryPoints();
    core::entryPoints().abrirBackUp = [this](bool backup) { restoreCalls_.push_back(backup); };
    core::entryPoints().terminar = [this] { ++terminations_; };

    const QString tpl = templateDatabase();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    const QString db = dir_->filePath(QStringLiteral("Vavazera.mdb"));
    ASSERT_TRUE(QFile::copy(tpl, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    dbVorudiva.reset();
    Set_Ruta_Aplicacion(dir_->path());
    // The program's settings live in the test's folder: no test reads or writes the user's.
    registry::setStore(dir_->filePath(QStringLiteral("registro.ini")));
    VarAccesoBase.clear();
    Armar_Clave(VarAccesoBase);
    db::clearErrors();
    {
        DialogScript quiet;  // an open failure shows boxes: fail the test instead of blocking
        Abrir_Base();
    }
    ASSERT_TRUE(dbVorudiva) << "the test database did not open";
}

void ProgramFolderTest::TearDown()
{
    dbVorudiva.reset();
    Set_Ruta_Aplicacion(QString());
    registry::setStore(QString());
    core::resetPrinterChoice();
    core::entryPoints() = savedEntryPoints_;
    if (dir_) dir_->remove();
    dir_.reset();
    db::clearErrors();
}

db::Database& ProgramFolderTest::base()
{
    if (!dbVorudiva) ADD_FAILURE() << "the session is closed";
    return Base();
}

}  // namespace testsupport
