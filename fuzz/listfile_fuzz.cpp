// List files: any bytes decode as text; the CSV fields of any text, written back with every field quoted,
// read as the same rows; any bytes given as a workbook are rows or a message, never a crash.
#include "FuzzSupport.h"

#include "app/AppError.h"
#include "app/TextEncoding.h"
#include "participants/ListFile.h"
#include "participants/XlsxReader.h"

#include <QFile>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeText(bytes);

    const ListRows rows = ParseCsv(text);
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (QString field : row)
            fields << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
        lines << fields.join(u',');
    }
    FUZZ_CHECK(ParseCsv(lines.join(QStringLiteral("\r\n"))) == rows);

    QTemporaryFile workbook(QStringLiteral("fuzz-XXXXXX.xlsx"));
    if (workbook.open() && workbook.write(bytes) == bytes.size() && workbook.flush()) {
        try {
            (void)ReadXlsxFirstSheet(workbook.fileName());
        } catch (const AppError&) {
        }
    }
    return 0;
}
