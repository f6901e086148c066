#include "app/ui/OperatorScreen.h"

#include <QApplication>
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
    // Where the stage is now, by its place (its screen is brought up to date only later when it just moved).
    const QScreen* stageScreen = QGuiApplication::screenAt(g_stage->geometry().center());
    if (!stageScreen)
        stageScreen = g_stage->screen();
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
        // A window placed there before stays where the operator put it; a new one (a box, a window's
        // first showing) or one elsewhere is centred there. A box that is not moved would be centred over
        // its parent, the stage.
        const QRect area = screen->availableGeometry();
        const char* const placed = "varneloOperatorPlaced";
        if (!window->property(placed).toBool() || !area.contains(window->frameGeometry().center())) {
            const QSize size = window->frameGeometry().size().boundedTo(area.size());
            window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
            window->setProperty(placed, true);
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

void PlaceVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != g_stage && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip)
            Place(window);
    }
}

} // namespace OperatorScreen
