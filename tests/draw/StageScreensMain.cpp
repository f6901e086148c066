/*
 * Runs the tests on the offscreen platform with the three test screens, written to a temporary
 * configuration file before QApplication is built so they exist from the first window.
 */
#include "draw/StageScreens.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The offscreen platform with the three test screens.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(QJsonDocument(ScreensConfiguration(TestScreens())).toJson());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
