#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Writes a grid as an Excel workbook of one worksheet: the titles as the first row, then one row per
// grid row, every cell as text (so "001" stays "001"). Rows are streamed to the file, so memory stays
// small at a million rows. Raises AppError when the workbook cannot be written, or when the grid does
// not fit a worksheet (1,048,576 rows, 32,767 characters a cell).
void WriteGridXlsx(const QString& path, const QStringList& titles, int rowCount,
                   const std::function<QStringList(int)>& cellsOfRow);
