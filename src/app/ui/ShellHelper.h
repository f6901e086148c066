#pragma once

#include <QString>

// Asks the desktop to open a file or folder with its default action. The outcome is not reported.
void ShellOpen(const QString& path);
