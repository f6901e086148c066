#include "app/ui/PictureHelper.h"

#include "app/AppError.h"

#include <QImageReader>

QPixmap LoadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("无法读取图片文件：\n%1\n%2").arg(path, reader.errorString()));
    return QPixmap::fromImage(image);
}
