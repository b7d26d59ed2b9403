#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the built program folder are, for tests that read shipped files.
    if (qEnvironmentVariableIsEmpty("VZ_SOURCE_DIR")) qputenv("VZ_SOURCE_DIR", VZ_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("VZ_PROGRAM_DIR")) qputenv("VZ_PROGRAM_DIR", VZ_PROGRAM_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
