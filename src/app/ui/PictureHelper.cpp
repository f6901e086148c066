#include "app/ui/PictureHelper.h"

#include "app/AppError.h"

#include <QDir>
#include <QImageReader>

namespace {

QPixmap Read(QImageReader& reader, const QString& path)
{
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(
            QStringLiteral("无法读取图片文件：\n%1\n%2").arg(QDir::toNativeSeparators(path), reader.errorString()));
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LoadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return Read(reader, path);
}

QPixmap LoadPicture(const QString& path, QSize bound)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size(); // from the header, without decoding
    if (full.isValid() && bound.width() > 0 && bound.height() > 0 &&
        (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.boundedTo(bound)); // the boxes stretch their picture: no more is ever shown
    return Read(reader, path);
}

QSize PictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}
