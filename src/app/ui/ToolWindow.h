#pragma once

#include <QString>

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
