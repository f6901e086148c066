#include "settings/SettingsRules.h"

#include "app/ColourNames.h"
#include "app/ExeFolder.h"

#include <QFile>

qint64 BackgroundSizeKB(const QString& name)
{
    const QString path = FileInsideFolder(QString::fromUtf8(BackgroundPictureFolder), name);
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return (file.size() + 1023) / 1024;
}

QStringList FontSizeList()
{
    QStringList sizes;
    for (int size = 15; size <= 70; ++size)
        sizes << QString::number(size);
    return sizes;
}

QString ColourSettingText(quint32 value)
{
    for (const ColourEntry& entry : ColourEntries()) {
        if (!entry.system && entry.value == value)
            return QString::fromLatin1(entry.name);
    }
    return QStringLiteral("$%1").arg(value, 8, 16, QChar(u'0')).toUpper();
}

QString SaveFailureText(const QString& kind, const QString& description)
{
    return QStringLiteral("异常类名 Exception class：") + kind + u'\r' +
           QStringLiteral("异常信息 Exception Information：") + description;
}
