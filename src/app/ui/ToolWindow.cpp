/*
 * Sets up the program's secondary windows and places them. PrepareToolWindow gives a window its
 * object name, caption and either a resizable frame or a fixed dialog frame, and leaves it hidden.
 * CentreOnDesktop centres a window on the operator's screen, falling back to the primary screen.
 */
#include "app/ui/ToolWindow.h"

#include "app/ui/OperatorScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PrepareToolWindow(QWidget* window, const char* name, const QString& caption, ToolWindowKind kind)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setWindowFlags(
        kind == ToolWindowKind::Resizable
            ? Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
            : Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->hide();
}

void CentreOnDesktop(QWidget* window)
{
    // While the stage shows, on the operator's screen when there is one.
    const QScreen* screen = OperatorScreen::Screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the window keeps its place. Otherwise the area's centre minus the
    // window's own centre puts middle on middle: a 400×300 window on a 1920×1040 area at 0,0 moves
    // to 760,370.
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}
