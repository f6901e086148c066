/*
 * Hands a local path to the desktop as a file URL.
 */
#include "app/ui/ShellHelper.h"

#include <QDesktopServices>
#include <QUrl>

void ShellOpen(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
