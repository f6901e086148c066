#pragma once

#include <QPixmap>
#include <QString>

// Reads a picture file (JPEG, PNG, GIF, BMP and the other formats Qt reads); raises AppError naming the
// file when it holds no readable picture.
[[nodiscard]] QPixmap LoadPicture(const QString& path);
// The same, read at no more than the given size in each direction (the picture boxes stretch what they
// show), so that a huge picture never takes more memory than the screen does.
[[nodiscard]] QPixmap LoadPicture(const QString& path, QSize bound);

// A picture's size in pixels as its header gives it, without decoding it; invalid when unknown.
[[nodiscard]] QSize PictureSize(const QString& path);
