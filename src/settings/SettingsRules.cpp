/*
 * Settings rules that need no window: a background's size in KB, the limit check under the
 * background caption, the offered font sizes and the text of a save failure.
 */
#include "settings/SettingsRules.h"

#include "app/ExeFolder.h"
#include "app/PictureLimits.h"

#include <QFile>

qint64 BackgroundSizeKB(const QString& name)
{
    const QString path = FileInsideFolder(QString::fromUtf8(BackgroundPictureFolder), name);
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Rounded up: 1 byte gives 1 KB, 1024 bytes give 1 KB, 1025 bytes give 2 KB, and an empty file
    // gives 0.
    return (file.size() + 1023) / 1024;
}

QString BackgroundRefusalText(qint64 bytes, QSize pixels)
{
    return PictureLimits::RefusalText(QStringLiteral("背景图片"), bytes, pixels);
}

QStringList FontSizeList()
{
    QStringList sizes;
    for (int size = 15; size <= 70; ++size)
        sizes << QString::number(size);
    return sizes;
}

QString SaveFailureText(const QString& kind, const QString& description)
{
    // The class name and the description are separated by a carriage return.
    return QStringLiteral("异常类名 Exception class：") + kind + u'\r' +
           QStringLiteral("异常信息 Exception Information：") + description;
}
