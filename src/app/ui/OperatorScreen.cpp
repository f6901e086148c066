#include "app/ui/OperatorScreen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<QWidget> g_stage;

// A window of the operator's: any top-level window but the stage, its menus and tooltips.
bool IsOperatorWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || widget == g_stage)
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

bool AnyOperatorWindowVisible()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (IsOperatorWindow(window) && window->isVisible())
            return true;
    }
    return false;
}

// The stage covers its screen and stays on top of every other window there.
bool StageOnTop()
{
    return g_stage && g_stage->isVisible() && g_stage->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Every window the program shows passes here just before it appears; when one closes and none is left,
// the stage takes the keyboard back (a window manager may hand it to nothing, or to another program).
class PlaceOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (IsOperatorWindow(widget)) {
                if (type == QEvent::Show)
                    OperatorScreen::Place(widget);
                else
                    QTimer::singleShot(0, g_stage, [] {
                        if (g_stage && g_stage->isVisible() && !AnyOperatorWindowVisible()) {
                            g_stage->raise();
                            g_stage->activateWindow();
                        }
                    });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace OperatorScreen {

void SetStage(QWidget* stage)
{
    g_stage = stage;
    static QPointer<PlaceOnShow> filter;
    if (!filter && qApp) {
        filter = new PlaceOnShow(qApp);
        qApp->installEventFilter(filter);
    }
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
    }
    // Above the stage while the stage stays on top of its screen (a window manager keeps a window that
    // stays on top above every ordinary one, their transients too); an ordinary window again when the
    // stage is one. The window's own wish to stay on top (the boxes') is kept.
    window->winId();
    if (QWindow* handle = window->windowHandle()) {
        const bool onTop =
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || (StageOnTop() && Screen() == nullptr);
        if (handle->flags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
            handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
        if (g_stage && g_stage->isVisible() && handle->transientParent() == nullptr && !window->parentWidget())
            handle->setTransientParent(g_stage->windowHandle());
    }
}

void PlaceVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && IsOperatorWindow(window))
            Place(window);
    }
}

int ExecBeside(QDialog& dialog, QWidget* opener)
{
    QWidget* window = opener ? opener->window() : nullptr;
    if (!window || !window->windowHandle())
        return dialog.exec(); // no window to be modal to: the whole program waits, as before
    const Qt::WindowModality before = dialog.windowModality();
    dialog.setWindowModality(Qt::WindowModal);
    dialog.winId(); // the dialog's own window, to hang under the opener's
    QWindow* handle = dialog.windowHandle();
    QWindow* parentBefore = handle->transientParent();
    handle->setTransientParent(window->windowHandle());
    // A window modal dialog blocks the windows its opener hangs under too: a tool window opened while the
    // stage was active hangs under the stage. That link is cut while the dialog is open.
    QWindow* hungUnderStage = nullptr;
    if (g_stage && g_stage->windowHandle()) {
        for (QWindow* w = window->windowHandle(); w && w->transientParent(); w = w->transientParent()) {
            if (w->transientParent() == g_stage->windowHandle()) {
                hungUnderStage = w;
                w->setTransientParent(nullptr);
                break;
            }
        }
    }
    const int result = dialog.exec();
    if (hungUnderStage && g_stage)
        hungUnderStage->setTransientParent(g_stage->windowHandle());
    handle->setTransientParent(parentBefore);
    dialog.setWindowModality(before);
    return result;
}

} // namespace OperatorScreen
