#pragma once

#include <QString>

// Prints the record's report (RecordExport::ReportHtml) to a PDF file of A4 pages. Raises AppError when the
// file cannot be written.
void WriteRecordPdf(const QString& path, const QString& html);
