#pragma once

#include <QDateTime>
#include <QString>

// The name list's query: all participants in order of entry, or the winners by prize id.
[[nodiscard]] QString NameListSql(bool winnersOnly);

// The date and time an export's proposed file name ends with, as in 2015-09-12_143005.
[[nodiscard]] QString ExportStamp(const QDateTime& when);
