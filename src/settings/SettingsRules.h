#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The size in KB (rounded up) of a background picture named by the settings; 0 when the name is empty,
// leads outside the background folder or names nothing that can be read.
[[nodiscard]] qint64 BackgroundSizeKB(const QString& name);

// Why a background picture is refused (over the pictures' limits, PictureLimits), or empty text when it
// is accepted. bytes: its file's size; pixels: as read from the picture's header, invalid when unknown.
[[nodiscard]] QString BackgroundRefusalText(qint64 bytes, QSize pixels);

// The font sizes the size lists offer: 15 to 70.
[[nodiscard]] QStringList FontSizeList();

// The text of a failure while saving or applying the settings.
[[nodiscard]] QString SaveFailureText(const QString& kind, const QString& description);
