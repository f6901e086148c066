#include "participants/XlsxReader.h"

#include "app/AppError.h"
#include "app/TextHelper.h"

#include <unzip.h>
#ifdef _WIN32
#include <iowin32.h>
#endif

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The sheet's limits (Excel's own), and bounds on what is kept so that a small compressed file cannot
// fill the memory: cells are counted as they are placed (the empty cells before a far-right one take
// room too), shared strings by number and by length.
constexpr qsizetype MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr qsizetype MaxPlacedCells = 8'000'000;
constexpr qsizetype MaxSharedStrings = 2'000'000;
constexpr qsizetype MaxStringCharacters = qsizetype{64} * 1024 * 1024;
constexpr qsizetype MaxPartBytes = qsizetype{256} * 1024 * 1024;

[[noreturn]] void TooLarge(const QString& path)
{
    throw AppError(
        QStringLiteral(
            "工作表太大，无法导入：%1\n一次最多导入 800 万个单元格；请只保留名单所在的列和行，另存后再导入。")
            .arg(QDir::toNativeSeparators(path)));
}

const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
const QByteArray ZipSignature("PK\x03\x04");

[[noreturn]] void Damaged(const QString& path)
{
    throw AppError(QStringLiteral("无法读取工作簿：%1\n文件已损坏，或不是 Excel 工作簿（.xlsx）。")
                       .arg(QDir::toNativeSeparators(path)));
}

void CheckSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray head = file.read(CompoundFileSignature.size());
    // Excel stores a workbook with a password to open it as an encrypted compound file, not as a zip.
    if (head == CompoundFileSignature)
        throw AppError(QStringLiteral("无法读取有密码保护的工作簿：%1\n请在 Excel 或 WPS 中取消密码后另存，再导入。")
                           .arg(QDir::toNativeSeparators(path)));
    if (!head.startsWith(ZipSignature))
        Damaged(path);
}

// Excel writes characters that XML cannot carry as "_xHHHH_".
QString UnescapeXstring(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).sliced(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a string item (<si> or <is>) the reader stands at: plain <t>, or every run's <t> joined;
// the phonetic guide (<rPh>) is no part of the text.
QString ReadStringItem(QXmlStreamReader& reader)
{
    QString text;
    int depth = 1;
    int phoneticDepth = 0;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == u"rPh") {
                phoneticDepth = depth;
            } else if (reader.name() == u"t") {
                const QString part = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (phoneticDepth == 0)
                    text += part;
                --depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == phoneticDepth)
                phoneticDepth = 0;
            --depth;
        }
    }
    return UnescapeXstring(text);
}

// One part of the package read as the XML reader asks for it: a worksheet is never whole in memory, only
// what was parsed from it. What went wrong is kept for the reader's caller to say.
class PartDevice : public QIODevice
{
public:
    enum class Failure
    {
        None,
        TooLarge,
        Damaged,
        Cancelled,
    };

    PartDevice(unzFile zip, const std::atomic_bool* cancelled) : m_zip(zip), m_cancelled(cancelled)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] bool atEnd() const override { return m_ended; }
    [[nodiscard]] Failure Failed() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_ended)
            return -1;
        if (m_cancelled && m_cancelled->load())
            return Fail(Failure::Cancelled);
        const int read = unzReadCurrentFile(m_zip, data, static_cast<unsigned>(std::min<qint64>(maxSize, 1 << 20)));
        if (read < 0)
            return Fail(Failure::Damaged);
        m_total += read;
        if (m_total > MaxPartBytes)
            return Fail(Failure::TooLarge);
        if (read == 0)
            m_ended = true;
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 Fail(Failure failure)
    {
        m_failure = failure;
        m_ended = true;
        return -1;
    }

    unzFile m_zip;
    const std::atomic_bool* m_cancelled;
    qint64 m_total = 0;
    bool m_ended = false;
    Failure m_failure = Failure::None;
};

// The package: a zip archive, closed on every path.
class ZipPackage
{
public:
    ZipPackage(const QString& path, const std::atomic_bool* cancelled) : m_path(path), m_cancelled(cancelled)
    {
#ifdef _WIN32
        // By its UTF-16 name: minizip's own opening reads a name in the ANSI code page, which loses every
        // character the code page lacks (员工名单.xlsx on a Windows without Chinese in it).
        zlib_filefunc64_def files;
        fill_win32_filefunc64W(&files);
        const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
        m_zip = unzOpen2_64(name.c_str(), &files);
#else
        const QByteArray name = QFile::encodeName(path);
        m_zip = unzOpen64(name.constData());
#endif
        if (!m_zip)
            Damaged(m_path);
    }
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;
    ~ZipPackage()
    {
        unzClose(m_zip);
    }

    [[nodiscard]] const QString& Path() const
    {
        return m_path;
    }
    // The operator cancelled the read: it stops here.
    void StopIfCancelled() const
    {
        if (m_cancelled && m_cancelled->load())
            throw ReadCancelled();
    }

    // Parses one part as it is inflated; false when the package has no such part. A part that cannot be
    // read, is encrypted, is not well-formed or whose checksum is wrong means a damaged file; one that
    // inflates beyond MaxPartBytes is too large.
    bool ParsePart(const QString& name, const std::function<void(QXmlStreamReader&)>& parse)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), CaseInsensitive) != UNZ_OK)
            return false;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            (info.flag & EncryptedFlag) != 0 || unzOpenCurrentFile(m_zip) != UNZ_OK)
            Damaged(m_path);
        bool parsed = false;
        PartDevice::Failure failure = PartDevice::Failure::None;
        {
            PartDevice device(m_zip, m_cancelled);
            QXmlStreamReader reader(&device);
            try {
                parse(reader);
            } catch (...) {
                unzCloseCurrentFile(m_zip);
                throw;
            }
            failure = device.Failed();
            parsed = !reader.hasError();
        }
        const int closed = unzCloseCurrentFile(m_zip);
        switch (failure) {
        case PartDevice::Failure::Cancelled:
            throw ReadCancelled();
        case PartDevice::Failure::TooLarge:
            TooLarge(m_path);
        case PartDevice::Failure::Damaged:
            Damaged(m_path);
        case PartDevice::Failure::None:
            break;
        }
        if (!parsed || closed != UNZ_OK)
            Damaged(m_path);
        return true;
    }

    // The bytes of one part, or nothing when the package has no such part. A part that cannot be read,
    // is encrypted, or whose checksum is wrong, means a damaged file.
    [[nodiscard]] std::optional<QByteArray> Part(const QString& name)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), CaseInsensitive) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            (info.flag & EncryptedFlag) != 0 || unzOpenCurrentFile(m_zip) != UNZ_OK)
            Damaged(m_path);
        QByteArray bytes;
        char buffer[64 * 1024];
        int read = 0;
        while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (m_cancelled && m_cancelled->load()) {
                unzCloseCurrentFile(m_zip);
                throw ReadCancelled();
            }
            if (bytes.size() + read > MaxPartBytes) {
                unzCloseCurrentFile(m_zip);
                TooLarge(m_path);
            }
            bytes.append(buffer, read);
        }
        const int closed = unzCloseCurrentFile(m_zip);
        if (read < 0 || closed != UNZ_OK)
            Damaged(m_path);
        return bytes;
    }

private:
    static constexpr int CaseInsensitive = 2;
    static constexpr uLong EncryptedFlag = 1;

    QString m_path;
    const std::atomic_bool* m_cancelled;
    unzFile m_zip = nullptr;
};

// A part parsed to its end without an XML error, or the file is damaged.
void CheckParsed(const QXmlStreamReader& reader, const QString& path)
{
    if (reader.hasError())
        Damaged(path);
}

QString AttributeByLocalName(const QXmlStreamAttributes& attributes, QStringView name, bool namespaced)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == name && attribute.namespaceUri().isEmpty() != namespaced)
            return attribute.value().toString();
    }
    return QString();
}

// A target in the workbook's relationships, as a path inside the package.
QString PartPath(const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.sliced(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

bool IsTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// How a number cell is shown: in general format, as a date (and time), or as an integer padded with
// zeros (a format such as 00000 for 工号).
struct NumberFormat
{
    enum class Kind
    {
        General,
        Date,
        DateTime,
        Zeros,
    };
    Kind kind = Kind::General;
    int digits = 0; // Zeros: the width
};

// What a format code shows: the parts in quotes, brackets (colours, locales) and after a backslash are
// literal text, not placeholders.
NumberFormat FormatOfCode(const QString& code)
{
    QString placeholders;
    const QString first = code.section(u';', 0, 0); // the format of positive numbers
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar c = first[i];
        if (c == u'"') {
            const qsizetype end = first.indexOf(u'"', i + 1);
            i = end < 0 ? first.size() : end;
        } else if (c == u'[') {
            const qsizetype end = first.indexOf(u']', i + 1);
            i = end < 0 ? first.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else {
            placeholders += c.toLower();
        }
    }
    const bool date = placeholders.contains(u'y') || placeholders.contains(u'd') ||
                      (placeholders.contains(u'm') && !placeholders.contains(u'h') && !placeholders.contains(u's'));
    const bool time = placeholders.contains(u'h') || placeholders.contains(u's');
    if (date)
        return {time ? NumberFormat::Kind::DateTime : NumberFormat::Kind::Date, 0};
    if (time)
        return {NumberFormat::Kind::DateTime, 0};
    const qsizetype zeros = placeholders.count(u'0');
    if (zeros > 1 && !placeholders.contains(u'.') && !placeholders.contains(u'e') && !placeholders.contains(u'%'))
        return {NumberFormat::Kind::Zeros, static_cast<int>(std::min<qsizetype>(zeros, 30))};
    return {};
}

// The built-in formats that show dates: 14 to 22, 45 to 47, and those of the Chinese, Japanese and Korean
// editions (27 to 36, 50 to 58).
NumberFormat BuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return {NumberFormat::Kind::Date, 0};
    if (id == 22 || (id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return {NumberFormat::Kind::DateTime, 0};
    return {};
}

// The number format of each cell style (xf) of the workbook, in order; a workbook without styles has
// none, and its numbers are shown in general format.
std::vector<NumberFormat> ReadCellFormats(ZipPackage& zip, const QString& name)
{
    QHash<int, QString> codes;
    std::vector<NumberFormat> formats;
    zip.ParsePart(name, [&](QXmlStreamReader& reader) {
        bool inCellXfs = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == u"cellXfs")
                inCellXfs = false;
            if (!reader.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == u"numFmt") {
                codes.insert(attributes.value(QStringLiteral("numFmtId")).toInt(),
                             attributes.value(QStringLiteral("formatCode")).toString());
            } else if (reader.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && reader.name() == u"xf" && formats.size() < 65536) {
                const int id = attributes.value(QStringLiteral("numFmtId")).toInt();
                formats.push_back(codes.contains(id) ? FormatOfCode(codes.value(id)) : BuiltInFormat(id));
            }
        }
    });
    return formats;
}

// A number as its format shows it: a date as yyyy-MM-dd (with hh:mm when the format shows the time), an
// integer padded with its format's zeros, a whole number as all its digits, anything else in general format.
QString NumberText(double number, const NumberFormat& format, bool date1904)
{
    if ((format.kind == NumberFormat::Kind::Date || format.kind == NumberFormat::Kind::DateTime) && number >= 0 &&
        number < 2958466) {
        // Day 1 is 1900-01-01, and Excel counts a 29 February 1900 that never was: from day 61 on, day 0
        // is 1899-12-30 (from 1904-01-01 in a 1904 workbook).
        const double days = std::floor(number);
        const QDate day = date1904    ? QDate(1904, 1, 1).addDays(static_cast<qint64>(days))
                          : days < 61 ? QDate(1899, 12, 31).addDays(static_cast<qint64>(days))
                                      : QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
        const QString date = !date1904 && days == 60 ? QStringLiteral("1900-02-29") // as Excel shows it
                                                     : day.toString(QStringLiteral("yyyy-MM-dd"));
        const int minutes = static_cast<int>(std::lround((number - days) * 24 * 60));
        if (format.kind == NumberFormat::Kind::Date || minutes == 0)
            return date;
        return date + QStringLiteral(" %1:%2")
                          .arg(minutes / 60 % 24, 2, 10, QChar(u'0'))
                          .arg(minutes % 60, 2, 10, QChar(u'0'));
    }
    const bool whole = std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e21;
    if (format.kind == NumberFormat::Kind::Zeros && whole && number >= 0) {
        const QString digits = QString::number(number, 'f', 0);
        return digits.size() < format.digits ? QString(format.digits - digits.size(), u'0') + digits : digits;
    }
    if (whole)
        return QString::number(number, 'f', 0);
    return FloatToGeneralText(number);
}

struct WorkbookSheet
{
    QString name;
    bool hidden = false;
    QString part;
};

struct WorkbookParts
{
    QList<WorkbookSheet> sheets; // in the workbook's order
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
    bool date1904 = false; // the workbook counts its dates from 1904 (old Mac workbooks)
};

WorkbookParts FindParts(ZipPackage& zip)
{
    WorkbookParts parts;
    const std::optional<QByteArray> workbook = zip.Part(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        Damaged(zip.Path());
    QList<QString> ids;
    QXmlStreamReader reader(*workbook);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"sheet" && parts.sheets.size() < 1024) {
            const QString state = attributes.value(QStringLiteral("state")).toString();
            parts.sheets.append({attributes.value(QStringLiteral("name")).toString(),
                                 state == u"hidden" || state == u"veryHidden", QString()});
            ids.append(AttributeByLocalName(attributes, u"id", true));
        } else if (reader.name() == u"workbookPr") {
            parts.date1904 = IsTrue(attributes.value(QStringLiteral("date1904")));
        }
    }
    CheckParsed(reader, zip.Path());
    // Without relationships the sheets are where the workbook's own tool puts them.
    for (qsizetype i = 0; i < parts.sheets.size(); ++i)
        parts.sheets[i].part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
    if (parts.sheets.isEmpty())
        parts.sheets.append({QString(), false, QStringLiteral("xl/worksheets/sheet1.xml")});

    const std::optional<QByteArray> relationships = zip.Part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!relationships)
        return parts;
    QXmlStreamReader links(*relationships);
    while (!links.atEnd()) {
        if (links.readNext() != QXmlStreamReader::StartElement || links.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = links.attributes();
        const QString type = attributes.value(QStringLiteral("Type")).toString();
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        const QString id = attributes.value(QStringLiteral("Id")).toString();
        if (type.endsWith(QStringLiteral("/sharedStrings"))) {
            parts.sharedStrings = PartPath(target);
        } else if (type.endsWith(QStringLiteral("/styles"))) {
            parts.styles = PartPath(target);
        } else if (const qsizetype at = id.isEmpty() ? -1 : ids.indexOf(id); at >= 0) {
            parts.sheets[at].part = PartPath(target);
        }
    }
    CheckParsed(links, zip.Path());
    return parts;
}

void ReadSharedStringItems(ZipPackage& zip, QXmlStreamReader& reader, QStringList& strings)
{
    qsizetype characters = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"si")
            continue;
        if (strings.size() % 65536 == 0)
            zip.StopIfCancelled();
        if (strings.size() >= MaxSharedStrings)
            TooLarge(zip.Path());
        strings.append(ReadStringItem(reader));
        characters += strings.back().size();
        if (characters > MaxStringCharacters)
            TooLarge(zip.Path());
    }
}

QStringList ReadSharedStrings(ZipPackage& zip, const QString& name)
{
    QStringList strings;
    zip.ParsePart(name, [&](QXmlStreamReader& reader) { ReadSharedStringItems(zip, reader, strings); });
    return strings;
}

// "BC12" → column 54 (from 0) and row 11 (from 0); a part that is missing stays empty.
void ReadCellReference(QStringView reference, std::optional<int>& column, std::optional<qsizetype>& row)
{
    qsizetype i = 0;
    int letters = 0;
    for (; i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128; ++i) {
        if (i < 3) // a sheet's columns end at XFD; longer references name no column
            letters = letters * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
    }
    if (i > 0 && i <= 3)
        column = letters - 1;
    bool ok = false;
    const qsizetype number = reference.sliced(i).toLongLong(&ok);
    if (ok && number >= 1)
        row = number - 1;
}

QString CellText(const QString& type, const QString& value, const QString& inlineText, const QStringList& shared,
                 const NumberFormat& format, bool date1904)
{
    if (type == u"inlineStr")
        return inlineText;
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type == u"b")
        return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == u"str" || type == u"e" || type == u"d")
        return UnescapeXstring(value);
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok ? NumberText(number, format, date1904) : value;
}

class SheetRows
{
public:
    explicit SheetRows(const QString& path) : m_path(path) {}

    void Set(qsizetype row, int column, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (row >= MaxRows || column >= MaxColumns)
            TooLarge(m_path);
        // Every cell placed counts, the empty ones that pad the way to this one included (rows are bounded
        // by the sheet's own limit).
        const qsizetype width = row < m_rows.size() ? m_rows[row].size() : 0;
        m_placed += std::max<qsizetype>(column + 1 - width, 0);
        m_characters += text.size();
        if (m_placed > MaxPlacedCells || m_characters > MaxStringCharacters)
            TooLarge(m_path);
        while (m_rows.size() <= row)
            m_rows.append(QStringList());
        QStringList& cells = m_rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
    }

    ListRows Take() { return std::move(m_rows); }

private:
    QString m_path;
    ListRows m_rows;
    qsizetype m_placed = 0;
    qsizetype m_characters = 0;
};

// What the cells are read with: the shared strings, each style's number format, the date system.
struct SheetContext
{
    const QStringList& shared;
    const std::vector<NumberFormat>& formats;
    bool date1904 = false;
};

void ReadSheetCells(ZipPackage& zip, QXmlStreamReader& reader, const SheetContext& context, SheetRows& rows,
                    ListFileNotes& notes)
{
    qsizetype row = -1;
    int column = -1;
    qsizetype cells = 0;
    qsizetype lastFormulaRow = -1;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"row") {
            const QXmlStreamAttributes attributes = reader.attributes();
            bool ok = false;
            const qsizetype number = attributes.value(QStringLiteral("r")).toLongLong(&ok);
            row = ok && number >= 1 ? number - 1 : row + 1;
            column = -1;
            if (IsTrue(attributes.value(QStringLiteral("hidden"))) && notes.hiddenRows.size() < MaxRows)
                notes.hiddenRows.append(row);
            continue;
        }
        if (reader.name() != u"c")
            continue;
        if (++cells % 65536 == 0)
            zip.StopIfCancelled();
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        const qsizetype style = attributes.value(QStringLiteral("s")).toLongLong();
        std::optional<int> refColumn;
        std::optional<qsizetype> refRow;
        ReadCellReference(attributes.value(QStringLiteral("r")), refColumn, refRow);
        column = refColumn.value_or(column + 1);
        if (refRow)
            row = *refRow;
        QString value;
        QString inlineText;
        bool formula = false;
        bool hasValue = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == u"c")
                break;
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"v") {
                value = reader.readElementText();
                hasValue = true;
            } else if (reader.name() == u"is") {
                inlineText = ReadStringItem(reader);
                hasValue = true;
            } else {
                formula = formula || reader.name() == u"f";
                reader.skipCurrentElement();
            }
        }
        // A formula whose result the tool that wrote the file never worked out (a generator, a script) has
        // nothing to show: the rows with one are counted for the operator.
        if (formula && !hasValue && row != lastFormulaRow) {
            lastFormulaRow = row;
            ++notes.rowsWithFormulasWithoutResult;
        }
        static const NumberFormat general;
        const NumberFormat& format =
            style >= 0 && style < static_cast<qsizetype>(context.formats.size()) ? context.formats[style] : general;
        rows.Set(std::max<qsizetype>(row, 0), column,
                 CellText(type, value, inlineText, context.shared, format, context.date1904));
    }
}

ListRows ReadSheet(ZipPackage& zip, const QString& name, const SheetContext& context, ListFileNotes& notes)
{
    SheetRows rows(zip.Path());
    if (!zip.ParsePart(name, [&](QXmlStreamReader& reader) { ReadSheetCells(zip, reader, context, rows, notes); }))
        Damaged(zip.Path());
    return rows.Take();
}

} // namespace

namespace {

// The workbook's first sheets, up to count of them, in order.
QList<ListSheet> ReadWorkbookSheets(const QString& path, const std::atomic_bool* cancelled, qsizetype count)
{
    CheckSignature(path);
    ZipPackage zip(path, cancelled);
    const WorkbookParts parts = FindParts(zip);
    const QStringList shared = ReadSharedStrings(zip, parts.sharedStrings);
    zip.StopIfCancelled();
    const std::vector<NumberFormat> formats = ReadCellFormats(zip, parts.styles);
    QList<ListSheet> sheets;
    qsizetype cells = 0;
    for (const WorkbookSheet& part : parts.sheets.first(std::min(count, parts.sheets.size()))) {
        ListSheet sheet{part.name, part.hidden, {}, {}};
        sheet.rows = ReadSheet(zip, part.part, SheetContext{shared, formats, parts.date1904}, sheet.notes);
        zip.StopIfCancelled();
        // Hidden rows past the last row with anything in it are nothing to leave out.
        sheet.notes.hiddenRows.removeIf([&](qsizetype row) { return row >= sheet.rows.size(); });
        // The bound on a sheet holds for the workbook: many sheets could fill the memory as well.
        for (const QStringList& row : sheet.rows)
            cells += row.size();
        if (cells > MaxPlacedCells)
            TooLarge(path);
        sheets.append(std::move(sheet));
    }
    return sheets;
}

} // namespace

QList<ListSheet> ReadXlsxSheets(const QString& path, const std::atomic_bool* cancelled)
{
    return ReadWorkbookSheets(path, cancelled, std::numeric_limits<qsizetype>::max());
}

ListRows ReadXlsxFirstSheet(const QString& path, const std::atomic_bool* cancelled, ListFileNotes* notes)
{
    QList<ListSheet> sheets = ReadWorkbookSheets(path, cancelled, 1);
    if (notes)
        *notes = std::move(sheets.front().notes);
    return std::move(sheets.front().rows);
}
