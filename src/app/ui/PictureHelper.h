#pragma once

#include <QPixmap>
#include <QString>

// Reads a picture file (JPEG, PNG, GIF, BMP and the other formats Qt reads); raises AppError naming the
// file when it holds no readable picture.
[[nodiscard]] QPixmap LoadPicture(const QString& path);
