#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Integer text as the program reads it everywhere: optional leading blanks, an optional sign, decimal
// digits, or hexadecimal after "$" or "0x"/"0X". Anything else, or a value outside 32 bits, is no integer.
[[nodiscard]] std::optional<qint32> TryStrToInt(QStringView text);

// As TryStrToInt, raising ConvertError "'TEXT' is not a valid integer value" when the text is none.
[[nodiscard]] qint32 StrToInt(const QString& text);

// The first names of a list as a message shows them: up to three joined with "、", then "…" when there
// are more.
[[nodiscard]] QString FirstNames(const QStringList& names);

// Removes leading and trailing characters whose code is 32 or less (U+3000 and other wide blanks stay).
[[nodiscard]] QString TrimControl(QStringView text);

// Lowers the ASCII letters A to Z only; every other character is kept as it is.
[[nodiscard]] QString LowerAscii(QString text);

// Equal texts when the ASCII letters A to Z are taken without regard to case (no other folding).
[[nodiscard]] bool SameTextIgnoringAsciiCase(QStringView a, QStringView b);

// A real number in general format: at most 15 significant digits, a point as separator, fixed notation
// for values from 0.00001 up to 15 integer digits, otherwise scientific as in "1E20" or "1.5E-7".
[[nodiscard]] QString FloatToGeneralText(double value);

// A name as the stage shows it on one line: line breaks, tabs and other control characters become
// spaces. The stored text is never changed by this.
[[nodiscard]] QString StageText(QString text);
