#pragma once

#include <QString>

class QWidget;

// Gives one of the program's secondary windows its name and caption. Each exists once for the whole
// run, hidden until the draw window's menu (or another window) shows it; closing it only hides it.
void PrepareToolWindow(QWidget* window, const char* name, const QString& caption);
