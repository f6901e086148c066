#include "program/Program.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

void PrepareApplication()
{
    const QStringList chineseFonts{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Tahoma", "宋体", "Tekton Pro"})
        QFont::insertSubstitutions(QString::fromUtf8(family), chineseFonts);

    // Qt's own buttons (Yes, No, OK, Cancel) in Chinese, like the rest of the program.
    auto* qtTranslation = new QTranslator(qApp);
    if (qtTranslation->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslation);
}
