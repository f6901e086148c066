/*
 * Prints an HTML report through QTextDocument into an A4 PDF with 15 mm margins, then checks the
 * file that was written.
 */
#include "draw/ui/RecordPdf.h"

#include "app/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

void WriteRecordPdf(const QString& path, const QString& html)
{
    {
        // The inner scope destroys the writer, which finishes the file before its size is checked.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("抽奖记录"));
        writer.setCreator(QStringLiteral("Varnelo抽奖软件"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    // A missing or empty file reports size 0 and raises AppError naming the path with native
    // separators.
    if (QFileInfo(path).size() == 0)
        throw AppError(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)));
}
