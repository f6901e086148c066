#pragma once

#include "participants/ListFile.h"

// The cells of a workbook's first worksheet as text, as the spreadsheet shows them: shared and inline
// strings (rich-text runs joined, phonetic guides left out), numbers by their cell's format (a date as
// yyyy-MM-dd, hh:mm added when the format shows the time; an integer padded to its format's zeros, such
// as 00000; a whole number as all its digits; anything else in general format), booleans as TRUE or
// FALSE, the cached result of a formula; a cell stored as text keeps its leading zeros. Missing cells and
// rows are empty. notes, when given, gets the hidden rows and the rows with formulas without a result. Raises AppError
// naming the file when it is not a readable .xlsx workbook (damaged, password-protected, or another format). cancelled,
// when given and set, stops the read with ReadCancelled.
// Every worksheet of a workbook, in its order, each read as above, with its name and whether it is hidden.
[[nodiscard]] QList<ListSheet> ReadXlsxSheets(const QString& path, const std::atomic_bool* cancelled = nullptr);
[[nodiscard]] ListRows ReadXlsxFirstSheet(const QString& path, const std::atomic_bool* cancelled = nullptr,
                                          ListFileNotes* notes = nullptr);
