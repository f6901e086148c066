#pragma once

#include <QString>
#include <QStringList>

// The size in KB (rounded up) of a background picture named by the settings; 0 when the name is empty,
// leads outside the background folder or names nothing that can be read.
[[nodiscard]] qint64 BackgroundSizeKB(const QString& name);

// The largest background picture the settings accept, in KB.
inline constexpr qint64 MaxBackgroundKB = 200;

// The font sizes the size lists offer: 15 to 70.
[[nodiscard]] QStringList FontSizeList();

// A colour as the settings write it: its identifier when it has one, else "$" and eight hex digits.
[[nodiscard]] QString ColourSettingText(quint32 value);

// The text of a failure while saving or applying the settings.
[[nodiscard]] QString SaveFailureText(const QString& kind, const QString& description);
