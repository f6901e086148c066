#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

// With VARNELO_TEST_WM naming the folder of tests/support/window-manager.sh, the tests run on its X server
// under its window manager; without one (or while ctest lists the tests) on the offscreen platform, where
// they skip.
int main(int argc, char** argv)
{
    QByteArray display;
    if (const QString folder = qEnvironmentVariable("VARNELO_TEST_WM"); !folder.isEmpty()) {
        QFile file(folder + QStringLiteral("/display"));
        if (file.open(QIODevice::ReadOnly))
            display = file.readAll().trimmed();
    }
    if (display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
