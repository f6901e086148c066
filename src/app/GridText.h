#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// True for digits with at most one inner point: 12, 3.5 and 007, but not "", "1.", ".5", "1.2.3" or "-1".
[[nodiscard]] bool IsNumeric(QStringView text);

// The order the grids sort by: numerically (equal when less than or exactly half apart) when both cells
// are numeric, otherwise by UTF-16 code unit with only a-z folded to upper case. Negative, 0 or positive.
[[nodiscard]] int CompareCells(const QString& first, const QString& second);
// The two halves of CompareCells, for a sort that reads each cell's number once: a numeric cell's value,
// two values compared, two texts compared.
[[nodiscard]] std::optional<long double> CellNumber(QStringView text);
[[nodiscard]] int CompareCellNumbers(long double first, long double second);
[[nodiscard]] int CompareCellTexts(QStringView first, QStringView second);

// The grids' search: the last of rowCount rows whose cell equals the text (or, with partial, contains a
// non-empty text), ignoring the case of A to Z only; -1 when none.
[[nodiscard]] int FindLastMatch(int rowCount, const std::function<QString(int)>& cellOfRow, const QString& text,
                                bool partial);

// Writes a grid as text in the export format: GBK without a byte-order mark ("?" for what GBK cannot
// hold), the titles of the visible columns as the first line, then one line per row; every cell is
// followed by a TAB and every line by CR LF (a TAB inside a cell is written as a space, so that it stays
// one cell). The file is written beside the target and replaces it only
// when complete. Raises AppError saying why when it cannot be created or written (a full disk, a folder
// without the right to write); the file that was there then stays as it was.
void WriteGridText(const QString& path, const QStringList& titles, int rowCount,
                   const std::function<QStringList(int)>& cellsOfRow);

// The cells of the rows that the text export cannot write as they are (a character GBK cannot hold
// would become "?"), each once, in row order.
[[nodiscard]] QStringList CellsGbkCannotHold(int rowCount, const std::function<QStringList(int)>& cellsOfRow);
// The question before such an export.
[[nodiscard]] QString GbkLossQuestion(const QStringList& cells);
