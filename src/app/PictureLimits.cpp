/*
 * Builds the operator's refusal message for a picture whose file exceeds MaxBytes or whose known
 * sides exceed MaxSide, or returns empty text when neither is exceeded.
 */
#include "app/PictureLimits.h"

namespace PictureLimits {

QString RefusalText(const QString& kind, qint64 bytes, QSize pixels)
{
    if (bytes > MaxBytes)
        return QStringLiteral("%1文件太大（%2 MB），不能大于 %3 MB！")
            .arg(kind)
            .arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1)
            .arg(MaxBytes / (1024 * 1024));
    if (pixels.isValid() && (pixels.width() > MaxSide || pixels.height() > MaxSide))
        return QStringLiteral("%1的尺寸太大（%2 × %3 像素），不能大于 %4 × %4 像素！")
            .arg(kind)
            .arg(pixels.width())
            .arg(pixels.height())
            .arg(MaxSide);
    return QString();
}

} // namespace PictureLimits
