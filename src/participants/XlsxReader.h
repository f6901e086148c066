#pragma once

#include "participants/ListFile.h"

// The cells of a workbook's first worksheet as text: shared and inline strings (rich-text runs joined,
// phonetic guides left out), numbers in general format (an integer without ".0"), booleans as TRUE or
// FALSE, the cached result of a formula; a cell stored as text keeps its leading zeros. Missing cells
// and rows are empty. Raises AppError naming the file when it is not a readable .xlsx workbook
// (damaged, password-protected, or another format).
// cancelled, when given and set, stops the read with ReadCancelled.
[[nodiscard]] ListRows ReadXlsxFirstSheet(const QString& path, const std::atomic_bool* cancelled = nullptr);
