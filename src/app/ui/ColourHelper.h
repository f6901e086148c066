#pragma once

#include <QColor>
#include <QString>

// The colour a settings text names, system colours taken from the application's palette.
// Raises AppError naming the key when the text is neither a colour name nor a number.
[[nodiscard]] QColor ColourFromText(const QString& text, const QString& key);

// A colour value with the red byte lowest, then green, then blue.
[[nodiscard]] QColor ColourOfValue(quint32 value);

// The desktop's current colour of a system colour name's element.
[[nodiscard]] QColor SystemColour(const QString& name);
