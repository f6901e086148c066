#include "app/XlsxWriter.h"

#include "app/AppError.h"
#include "app/FileFailure.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw AppError(QStringLiteral("写入文件失败：%1\n%2").arg(QDir::toNativeSeparators(path), reason));
}

QString ReasonOf(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("行数超出 Excel 工作表的上限（1048576 行）。");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("有单元格的文字超出 Excel 的上限（32767 个字符）。");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        // The zip writer's failures are the file system's: its reason is the system's last error.
        if (errno == 0)
            return QString::fromUtf8(lxw_strerror(error));
        return FileFailureText(QString::fromLocal8Bit(std::strerror(errno))) + QStringLiteral("\n（") +
               QString::fromUtf8(lxw_strerror(error)) + QStringLiteral("）");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// The workbook is closed (and its memory freed) on every path; a close that fails is a failed write.
class Workbook
{
public:
    // Written to a file of its own beside the target and put in its place only when complete, so a failed
    // export never leaves a shorter workbook that looks whole.
    explicit Workbook(const QString& path) : m_path(path), m_partial(path + QStringLiteral(".partial"))
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
#ifdef Q_OS_WIN
        // The library, as built for this program, opens its files by UTF-8 names on Windows: a name in the
        // ANSI code page would lose every character the code page lacks.
        m_name = m_partial.toUtf8();
#else
        m_name = QFile::encodeName(m_partial);
#endif
        m_workbook = workbook_new_opt(m_name.constData(), &options);
        if (m_workbook)
            m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        if (!m_sheet) {
            Discard();
            Fail(m_path, QStringLiteral("无法创建工作簿。"));
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook()
    {
        Discard();
    }

    void WriteRow(lxw_row_t row, const QStringList& cells)
    {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (cells[column].isEmpty())
                continue;
            const QByteArray text = cells[column].toUtf8();
            const lxw_error error =
                worksheet_write_string(m_sheet, row, static_cast<lxw_col_t>(column), text.constData(), nullptr);
            if (error != LXW_NO_ERROR)
                Fail(m_path, ReasonOf(error));
        }
    }

    void Close()
    {
        lxw_workbook* workbook = m_workbook;
        m_workbook = nullptr;
        errno = 0;
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_partial);
            Fail(m_path, ReasonOf(error));
        }
        // Put in place in one step: the old file stays whole until the new one replaces it.
        std::error_code failure;
        std::filesystem::rename(std::filesystem::path(m_partial.toStdU16String()),
                                std::filesystem::path(m_path.toStdU16String()), failure);
        if (failure) {
            QFile::remove(m_partial);
            Fail(m_path, QStringLiteral("无法覆盖文件：") + FileFailureText(QString::fromLocal8Bit(failure.message())));
        }
    }

private:
    // Frees the workbook without keeping what it wrote.
    void Discard()
    {
        if (!m_workbook)
            return;
        workbook_close(m_workbook);
        m_workbook = nullptr;
        QFile::remove(m_partial);
    }

    QString m_path;
    QString m_partial;
    QByteArray m_name;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
};

} // namespace

void WriteGridXlsx(const QString& path, const QStringList& titles, int rowCount,
                   const std::function<QStringList(int)>& cellsOfRow)
{
    // A workbook row number beyond the sheet is refused before anything is written.
    if (rowCount >= static_cast<int>(LXW_ROW_MAX))
        Fail(path, ReasonOf(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    Workbook workbook(path);
    workbook.WriteRow(0, titles);
    for (int row = 0; row < rowCount; ++row)
        workbook.WriteRow(static_cast<lxw_row_t>(row) + 1, cellsOfRow(row));
    workbook.Close();
}

void WriteListTemplateXlsx(const QString& path)
{
    WriteGridXlsx(path, ListTemplateTitles, 0, [](int) { return QStringList(); });
}
