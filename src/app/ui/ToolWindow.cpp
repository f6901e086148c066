#include "app/ui/ToolWindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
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

bool TypesNonDigit(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const QString text = static_cast<const QKeyEvent*>(event)->text();
    return !text.isEmpty() && text.front().unicode() >= 32 && !(text.front() >= u'0' && text.front() <= u'9');
}

DisabledWhileRunning::DisabledWhileRunning(QAbstractButton* button) : m_button(button)
{
    m_button->setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning()
{
    m_button->setEnabled(true);
}
