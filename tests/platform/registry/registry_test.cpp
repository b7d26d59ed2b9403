/*
 * Checks the registry store functions against an INI file inside a temporary folder. The fixture
 * points the store at that file before each test and resets it to the default afterwards. The
 * tests cover a missing value, a value written and read back, a store path that cannot be read,
 * and how the default path follows the VZ_REGISTRY_STORE environment variable.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Each test gets its own file inside dir_, so values written by one test are never seen by the
    // next.
    void SetUp() override { registry::setStore(dir_.filePath(QStringLiteral("registro.ini"))); }
    // An empty path returns the store to its default, so later tests are not left pointing into
    // the deleted temporary folder.
    void TearDown() override { registry::setStore(QString()); }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(RegistryTest, MissingValueIsEmptyAndWrittenValueReadsBack)
{
    // data starts as "x", so the read below shows that a missing value clears it rather than
    // leaving it untouched.
    QString data = QStringLiteral("x"), error;
    EXPECT_TRUE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, data, error));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(error.isEmpty());

    ASSERT_TRUE(registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, QStringLiteral("/opt/Vavazera;"), error));
    EXPECT_TRUE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, data, error));
    EXPECT_EQ(data, QStringLiteral("/opt/Vavazera;"));
    // Another value of the same key is still missing.
    EXPECT_TRUE(registry::readValue(registry::kAppPathKey, QStringLiteral("Otro"), data, error));
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(RegistryTest, StoreThatCannotBeReadGivesADescription)
{
    // A folder where the store's file should be cannot be read.
    const QString folder = dir_.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder exists under the name the store expects to read as a file, so both reading and
    // writing must fail.
    registry::setStore(folder);
    QString data, error;
    EXPECT_FALSE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, data, error));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder))) << error.toStdString();
    EXPECT_FALSE(registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, QStringLiteral("/x"), error));
}

TEST_F(RegistryTest, EnvironmentPointsTheDefaultStore)
{
    // The explicit store is cleared first, because only the default path consults the environment
    // variable.
    registry::setStore(QString());
    const bool had = qEnvironmentVariableIsSet("VZ_REGISTRY_STORE");
    const QByteArray before = qgetenv("VZ_REGISTRY_STORE");
    const QString file = dir_.filePath(QStringLiteral("ci.ini"));
    qputenv("VZ_REGISTRY_STORE", file.toLocal8Bit());
    EXPECT_EQ(registry::storePath(), file);
    qunsetenv("VZ_REGISTRY_STORE");
    EXPECT_NE(registry::storePath(), file);
    // The earlier value is restored only when one existed; otherwise the variable stays unset, as
    // it was before the test.
    if (had) qputenv("VZ_REGISTRY_STORE", before);
}
