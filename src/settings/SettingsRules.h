#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The size in KB (rounded up) of a background picture named by the settings; 0 when the name is empty,
// leads outside the background folder or names nothing that can be read.
[[nodiscard]] qint64 BackgroundSizeKB(const QString& name);

// The largest background picture the settings accept, in KB.
inline constexpr qint64 MaxBackgroundKB = 200;

// The largest background picture the settings accept, in pixels each way: more could not be read
// within the picture reader's memory limit.
inline constexpr int MaxBackgroundSide = 8000;

// Why a background picture is refused (its file size over MaxBackgroundKB, or its pixel size over
// MaxBackgroundSide), or empty text when it is accepted. pixels: as read from the picture's header,
// invalid when unknown.
[[nodiscard]] QString BackgroundRefusalText(qint64 sizeKB, QSize pixels);

// The font sizes the size lists offer: 15 to 70.
[[nodiscard]] QStringList FontSizeList();

// The text of a failure while saving or applying the settings.
[[nodiscard]] QString SaveFailureText(const QString& kind, const QString& description);
