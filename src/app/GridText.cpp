#include "app/GridText.h"

#include "app/AppError.h"
#include "app/ChineseCodePages.h"
#include "app/FileFailure.h"
#include "app/TextHelper.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

bool IsNumeric(QStringView text)
{
    if (text.isEmpty() || text.front() == u'.' || text.back() == u'.')
        return false;
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return false;
    }
    return points <= 1;
}

std::optional<long double> CellNumber(QStringView text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    // Read with a point as the separator whatever the process's locale (strtold would follow it).
    const QByteArray digits = text.toLatin1();
    long double value = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    return value;
}

int CompareCellNumbers(long double first, long double second)
{
    // Rounded to the nearest integer, halves to even: values at most 0.5 apart are equal.
    const long double rounded = std::nearbyintl(first - second);
    return rounded < 0 ? -1 : (rounded > 0 ? 1 : 0);
}

int CompareCellTexts(QStringView first, QStringView second)
{
    const qsizetype common = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t a = first[i].unicode();
        char16_t b = second[i].unicode();
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - (u'a' - u'A'));
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - (u'a' - u'A'));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return first.size() < second.size() ? -1 : (first.size() > second.size() ? 1 : 0);
}

int CompareCells(const QString& first, const QString& second)
{
    const std::optional<long double> a = CellNumber(first);
    const std::optional<long double> b = a ? CellNumber(second) : std::nullopt;
    return a && b ? CompareCellNumbers(*a, *b) : CompareCellTexts(first, second);
}

int FindLastMatch(int rowCount, const std::function<QString(int)>& cellOfRow, const QString& text, bool partial)
{
    const QString wanted = LowerAscii(text);
    int found = -1;
    for (int row = 0; row < rowCount; ++row) {
        const QString cell = LowerAscii(cellOfRow(row));
        const bool match = partial ? !wanted.isEmpty() && cell.contains(wanted) : cell == wanted;
        if (match)
            found = row;
    }
    return found;
}

namespace {

// Writes beside the target and takes its place only when complete: a failure (a full disk) leaves the
// file that was there as it was.
class GbkLineWriter
{
public:
    explicit GbkLineWriter(const QString& path) : m_file(path) {}

    void Open()
    {
        // Unbuffered, with a buffer of its own written in large pieces: a write the disk refuses fails at
        // that write with the system's reason (a full disk), which a buffered device's commit loses.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            Fail(QStringLiteral("无法创建文件"));
    }

    void WriteLine(const QStringList& cells)
    {
        QString line;
        for (const QString& cell : cells)
            line += QString(cell).replace(u'\t', u' ') + u'\t';
        line += QStringLiteral("\r\n");
        // The encoder writes "?" for every character GBK cannot hold; that is the format, not an error.
        m_pending += EncodeChinese(line, ChineseCodePage::Windows936);
        if (m_pending.size() >= WriteBytes)
            WritePending();
    }

    void Close()
    {
        WritePending();
        errno = 0;
        if (!m_file.commit())
            Fail(QStringLiteral("写入文件失败"), errno);
    }

private:
    static constexpr qsizetype WriteBytes = 256 * 1024;

    void WritePending()
    {
        errno = 0;
        if (m_file.write(m_pending) != m_pending.size())
            Fail(QStringLiteral("写入文件失败"), errno);
        m_pending.clear();
    }

    // systemError: the system's error number right after the failed call, for a device that could not
    // tell its reason ("Unknown error").
    [[noreturn]] void Fail(const QString& what, int systemError = 0)
    {
        QString reason = m_file.errorString();
        if (systemError != 0 && FileFailureReason(reason).isEmpty())
            reason = QString::fromLocal8Bit(std::strerror(systemError));
        m_file.cancelWriting();
        throw AppError(QStringLiteral("%1：%2\n%3")
                           .arg(what, QDir::toNativeSeparators(m_file.fileName()), FileFailureText(reason)));
    }

    QSaveFile m_file;
    QByteArray m_pending;
};

} // namespace

void WriteGridText(const QString& path, const QStringList& titles, int rowCount,
                   const std::function<QStringList(int)>& cellsOfRow)
{
    GbkLineWriter writer(path);
    writer.Open();
    writer.WriteLine(titles);
    for (int row = 0; row < rowCount; ++row)
        writer.WriteLine(cellsOfRow(row));
    writer.Close();
}

QStringList CellsGbkCannotHold(int rowCount, const std::function<QStringList(int)>& cellsOfRow)
{
    // GBK's second bytes never take the value of "?", so every "?" the encoder writes beyond the cell's own
    // is a character it could not hold.
    QStringList found;
    QSet<QString> seen;
    for (int row = 0; row < rowCount; ++row) {
        for (const QString& cell : cellsOfRow(row)) {
            bool plain = true;
            for (const QChar c : cell)
                plain = plain && c.unicode() < 0x80;
            if (plain || seen.contains(cell))
                continue;
            const QByteArray bytes = EncodeChinese(cell, ChineseCodePage::Windows936);
            if (bytes.count('?') > cell.count(u'?')) {
                seen.insert(cell);
                found.append(cell);
            }
        }
    }
    return found;
}

QString GbkLossQuestion(const QStringList& cells)
{
    return QStringLiteral("有 %1 个名字含有 GBK 无法表示的字符，将显示为“?”：%2；可以改用 Excel 工作簿导出。\n\n"
                          "仍然导出为文本文件吗？")
        .arg(cells.size())
        .arg(FirstNames(cells));
}
