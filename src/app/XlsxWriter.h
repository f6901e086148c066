#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Writes a grid as an Excel workbook of one worksheet: the titles as the first row, then one row per
// grid row, every cell as text (so "001" stays "001"). Rows are streamed to the file, so memory stays
// small at a million rows. Raises AppError when the workbook cannot be written, or when the grid does
// not fit a worksheet (1,048,576 rows, 32,767 characters a cell).
// The columns of the list template offered to the operator: a company list's name, department and staff
// number, so that two people of one name can be told apart on stage.
inline const QStringList ListTemplateTitles = {QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工号"),
                                               QStringLiteral("组别")};

// Writes the list template: a workbook whose first row holds ListTemplateTitles. Raises as WriteGridXlsx.
void WriteListTemplateXlsx(const QString& path);

void WriteGridXlsx(const QString& path, const QStringList& titles, int rowCount,
                   const std::function<QStringList(int)>& cellsOfRow);
