#include "settings/SettingsRules.h"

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

QString BackgroundRefusalText(qint64 sizeKB, QSize pixels)
{
    if (sizeKB > MaxBackgroundKB)
        return QStringLiteral("背景图片不能大于 200 KB！");
    if (pixels.isValid() && (pixels.width() > MaxBackgroundSide || pixels.height() > MaxBackgroundSide))
        return QStringLiteral("背景图片的尺寸太大（%1 × %2 像素），不能大于 %3 × %3 像素！")
            .arg(pixels.width())
            .arg(pixels.height())
            .arg(MaxBackgroundSide);
    return QString();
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
    return QStringLiteral("异常类名 Exception class：") + kind + u'\r' +
           QStringLiteral("异常信息 Exception Information：") + description;
}
