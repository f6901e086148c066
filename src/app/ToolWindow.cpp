/*
 * Names, titles and hides a secondary widget, making it a top-level window of its own.
 */
#include "app/ToolWindow.h"

#include <QWidget>

void PrepareToolWindow(QWidget* window, const char* name, const QString& caption)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::Window);
    window->hide();
}
