#pragma once

#include <QString>

class QAbstractButton;
class QEvent;
class QWidget;

enum class ToolWindowKind
{
    Resizable,   // system menu, maximise and close boxes
    FixedDialog, // system menu and close box only
};

// Gives one of the program's secondary windows its name, caption and frame. Each exists once for the
// whole run, hidden until the draw window's menu (or another window) shows it; closing it only hides it.
void PrepareToolWindow(QWidget* window, const char* name, const QString& caption, ToolWindowKind kind);

// Places a window in the middle of the desktop.
void CentreOnDesktop(QWidget* window);

// True for a key press that types a character other than a digit: the count and number boxes drop
// those. Backspace, editing keys and shortcuts such as paste pass.
[[nodiscard]] bool TypesNonDigit(const QEvent* event);

// Disables a button for a scope: a run that lets pending events run cannot be started again inside it.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QAbstractButton* button);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QAbstractButton* m_button;
};
