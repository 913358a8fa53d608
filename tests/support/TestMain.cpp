#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// Every test program runs inside a QApplication on the offscreen platform, so widget,
// network and file-dialog code behaves as in the application without a display.
// Settings go to a configuration folder of this process alone: tests never touch the user's
// own settings, and test programs run in parallel never share a file.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid()) {
        std::fprintf(stderr, "cannot make a temporary configuration folder: %s\n",
                     qPrintable(config.errorString()));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vistrels Tests");
    QApplication::setApplicationName("vistrels-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
