#include "app/ui/ToolWindow.h"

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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
