/*
 * Describes a fixed row of test screens and hands them to Qt's offscreen platform, at start-up
 * through a configuration file or while running through the platform's setConfiguration hook.
 * TestScreens supplies the list, ScreensConfiguration turns any list into the JSON the platform
 * reads, SetScreens swaps the live set for a new one, and ScreenNamed finds a screen in the set
 * afterwards.
 */
#pragma once

// Three screens side by side, as the stage tests see them: a rehearsal laptop, a projector and a 4K wall.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QScreen>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

#include <vector>

struct TestScreen
{
    const char* name;
    QRect geometry;
};

inline const std::vector<TestScreen>& TestScreens()
{
    // The screens sit edge to edge in one row, each x being the previous x plus its width: 0 +
    // 1366 = 1366 for the projector, 1366 + 1920 = 3286 for the wall.
    static const std::vector<TestScreen> screens{{"laptop", QRect(0, 0, 1366, 768)},
                                                 {"projector", QRect(1366, 0, 1920, 1080)},
                                                 {"wall", QRect(3286, 0, 3840, 2160)}};
    return screens;
}

// The offscreen platform's configuration holding the given screens.
inline QJsonObject ScreensConfiguration(const std::vector<TestScreen>& screens)
{
    QJsonArray list;
    for (const TestScreen& screen : screens) {
        // Every screen gets 96 dpi and a device pixel ratio of 1, so logical and device pixels are
        // the same.
        list.append(QJsonObject{{QStringLiteral("name"), QString::fromLatin1(screen.name)},
                                {QStringLiteral("x"), screen.geometry.x()},
                                {QStringLiteral("y"), screen.geometry.y()},
                                {QStringLiteral("width"), screen.geometry.width()},
                                {QStringLiteral("height"), screen.geometry.height()},
                                {QStringLiteral("logicalDpi"), 96},
                                {QStringLiteral("logicalBaseDpi"), 96},
                                {QStringLiteral("dpr"), 1.0}});
    }
    return QJsonObject{{QStringLiteral("synchronousWindowSystemEvents"), true},
                       {QStringLiteral("windowFrameMargins"), false},
                       {QStringLiteral("screens"), list}};
}

// Plugs and unplugs screens while the program runs (the offscreen platform's own hook).
inline void SetScreens(const std::vector<TestScreen>& screens)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    auto* set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    // Without the hook the call does nothing and the screens stay as they were.
    if (set)
        set(ScreensConfiguration(screens), native);
}

inline QScreen* ScreenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    // Null when no current screen has that name, for instance after SetScreens dropped it.
    return nullptr;
}
