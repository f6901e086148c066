#include "program/Program.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void PrepareApplication()
{
    // No display name: the window system would append it to every caption ("确认 — Varnelo抽奖软件"),
    // and the captions are exactly the windows' own.
    QCoreApplication::setApplicationName(QStringLiteral("Varnelo"));
    // The menu entry the package installs: the desktop shows its icon for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("varnelo"));
    const QStringList chineseFonts{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Tahoma", "宋体", "Tekton Pro"})
        QFont::insertSubstitutions(QString::fromUtf8(family), chineseFonts);

    // Qt's own buttons (Yes, No, OK, Cancel) in Chinese, like the rest of the program.
    auto* qtTranslation = new QTranslator(qApp);
    if (qtTranslation->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslation);
}
