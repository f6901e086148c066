#include "app/ui/OperatorScreen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QPointer<QWidget> g_stage;
} // namespace

namespace OperatorScreen {

void SetStage(QWidget* stage)
{
    g_stage = stage;
}

QScreen* Screen()
{
    if (!g_stage || !g_stage->isVisible())
        return nullptr;
    const QScreen* stageScreen = g_stage->screen();
    // The primary screen first: on a laptop with a projector that is the laptop's own.
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && screens.removeOne(primary))
        screens.prepend(primary);
    for (QScreen* screen : screens) {
        if (screen != stageScreen)
            return screen;
    }
    return nullptr;
}

void Place(QWidget* window)
{
    if (!window || window == g_stage)
        return;
    if (QScreen* screen = Screen()) {
        // A window already on that screen stays where the operator put it.
        const QRect area = screen->availableGeometry();
        if (!area.contains(window->frameGeometry().center())) {
            const QSize size = window->frameGeometry().size().boundedTo(area.size());
            window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
        return;
    }
    if (g_stage && g_stage->isVisible()) {
        // One screen: kept above the stage, also while that one is full screen and on top.
        window->winId();
        if (QWindow* handle = window->windowHandle();
            handle && handle->transientParent() == nullptr && !window->parentWidget())
            handle->setTransientParent(g_stage->windowHandle());
    }
}

} // namespace OperatorScreen
