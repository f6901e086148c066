#include "app/IniHelper.h"

#include "app/ExeFolder.h"
#include "app/TextEncoding.h"
#include "app/TextHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace {

constexpr qsizetype MaxValueLength = 2047;
// A settings file is a few KB. One far larger is not ours (or is damaged): it reads as missing and is
// never rewritten, so nothing freezes on it and nothing in it is lost.
constexpr qint64 MaxProfileBytes = qint64{1024} * 1024;
const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The file's text split at LF; a segment keeps the CR of a CR LF ending so untouched lines are
// written back exactly as they were read. A file that is not valid UTF-8 was written by a Windows tool
// in the system's code page (GBK on a Chinese system): it is read and written as GB18030, and every
// line the program does not change keeps its bytes (also bytes that decode to no character).
struct ProfileText
{
    bool hasBom = false;
    bool gb18030 = false;
    QStringList segments;
    // The bytes each segment was read from; none for a segment the program wrote.
    QList<std::optional<QByteArray>> raw;

    void Set(qsizetype i, const QString& text)
    {
        segments[i] = text;
        raw[i].reset();
    }
    // Ends a segment with CR; its bytes stay as they were before it.
    void AddCr(qsizetype i)
    {
        segments[i] += u'\r';
        if (raw[i])
            *raw[i] += '\r';
    }
    void Insert(qsizetype i, const QString& text)
    {
        segments.insert(i, text);
        raw.insert(i, std::nullopt);
    }

    [[nodiscard]] QByteArray Bytes() const
    {
        QByteArray bytes = hasBom ? Utf8Bom : QByteArray();
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (i > 0)
                bytes += '\n';
            if (raw[i])
                bytes += *raw[i];
            else
                bytes += gb18030 ? EncodeGb18030(segments[i]) : segments[i].toUtf8();
        }
        return bytes;
    }
};

std::optional<ProfileText> LoadProfile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxProfileBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    ProfileText profile;
    if (bytes.startsWith(Utf8Bom)) {
        profile.hasBom = true;
        bytes.remove(0, Utf8Bom.size());
    } else {
        profile.gb18030 = !IsValidUtf8(bytes);
    }
    // LF never occurs inside a multi-byte character of UTF-8 or GB18030.
    for (const QByteArray& line : bytes.split('\n')) {
        profile.segments.append(profile.gb18030 ? DecodeWindowsChineseLine(line) : QString::fromUtf8(line));
        profile.raw.append(line);
    }
    return profile;
}

QStringView LineOf(const QString& segment)
{
    QStringView line(segment);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// The name of the section a line opens, or nothing when the line is no section header.
std::optional<QString> SectionName(QStringView line)
{
    const QString trimmed = TrimControl(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        close = trimmed.size();
    return TrimControl(QStringView(trimmed).sliced(1, close - 1));
}

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key name of an entry line, or nothing for lines without "=".
std::optional<QString> KeyName(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return TrimControl(line.left(eq));
}

struct SectionRange
{
    qsizetype header = -1; // index of the header segment
    qsizetype end = -1;    // one past the section's last segment
};

std::optional<SectionRange> FindSection(const QStringList& segments, const QString& section)
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const auto name = SectionName(LineOf(segments[i]));
        if (!name || !SameName(*name, section))
            continue;
        SectionRange range{i, segments.size()};
        for (qsizetype j = i + 1; j < segments.size(); ++j) {
            if (SectionName(LineOf(segments[j]))) {
                range.end = j;
                break;
            }
        }
        return range;
    }
    return std::nullopt;
}

qsizetype FindKey(const QStringList& segments, const SectionRange& range, const QString& key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto name = KeyName(LineOf(segments[i]));
        if (name && SameName(*name, key))
            return i;
    }
    return -1;
}

QString CleanValue(QStringView raw)
{
    QString value = TrimControl(raw);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    if (value.size() > MaxValueLength)
        value.truncate(MaxValueLength);
    return value;
}

// The raw value of a key: nothing when the file, the section or the key is missing.
std::optional<QString> LookUp(const QString& section, const QString& key, const QString& fileName)
{
    const auto profile = LoadProfile(IniFilePath(fileName));
    if (!profile)
        return std::nullopt;
    const auto range = FindSection(profile->segments, section);
    if (!range)
        return std::nullopt;
    const qsizetype index = FindKey(profile->segments, *range, key);
    if (index < 0)
        return std::nullopt;
    const QStringView line = LineOf(profile->segments[index]);
    return CleanValue(line.sliced(line.indexOf(u'=') + 1));
}

} // namespace

QString IniFilePath(const QString& fileName)
{
    return fileName == ConfigFile ? ExeFolder() + fileName : fileName;
}

QString IniWriteFailureText(const QString& fileName)
{
    return QStringLiteral("无法写入配置文件，设置没有保存：\n") + QDir::toNativeSeparators(IniFilePath(fileName));
}

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue, const QString& fileName)
{
    try {
        return LookUp(section, key, fileName).value_or(defaultValue);
    } catch (...) {
        return QString();
    }
}

qint32 IniReadInteger(const QString& section, const QString& key, qint32 defaultValue, const QString& fileName)
{
    try {
        const auto text = LookUp(section, key, fileName);
        if (!text)
            return defaultValue;
        return TryStrToInt(*text).value_or(defaultValue);
    } catch (...) {
        return -1;
    }
}

bool IniReadBool(const QString& section, const QString& key, bool defaultValue, const QString& fileName)
{
    try {
        const auto text = LookUp(section, key, fileName);
        if (!text)
            return defaultValue;
        if (SameName(*text, u"True"))
            return true;
        if (SameName(*text, u"False"))
            return false;
        if (const auto number = TryStrToInt(*text))
            return *number != 0;
        return defaultValue;
    } catch (...) {
        return false;
    }
}

namespace {

// The profile to change: the file as it is, or an empty one for a missing file; nothing when the file
// must not be written (read-only, unreadable, too large to be a settings file).
std::optional<ProfileText> ProfileToWrite(const QString& path, const QFileInfo& info)
{
    if (!info.exists()) {
        ProfileText profile;
        profile.segments = QStringList{QString()};
        profile.raw = {std::nullopt};
        return profile;
    }
    // A read-only file stays as it is, also for a user whose rights would let the replacement through.
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
        return std::nullopt;
    return LoadProfile(path);
}

// Sets key to value in section, changing only the lines it must: the entry's own line (keeping its spelling
// of the key name), or a new line after the section's last entry, or a new section at the end of the file.
void PutEntry(ProfileText& profile, bool newFile, const QString& section, const QString& key, const QString& value)
{
    QStringList& segments = profile.segments;
    // Keep the file's own line ending; a new file gets CR LF like every profile file.
    const bool crlf = newFile || segments.size() == 1 || segments.front().endsWith(u'\r');
    const QString cr = crlf ? QStringLiteral("\r") : QString();
    const auto endLine = [&](qsizetype i) {
        if (crlf && !segments[i].endsWith(u'\r'))
            profile.AddCr(i);
    };
    const QString entry = key + u'=' + value;

    const auto range = FindSection(segments, section);
    if (!range) {
        // A missing section goes to the end of the file, on a line of its own.
        if (!segments.back().isEmpty()) {
            endLine(segments.size() - 1);
            profile.Insert(segments.size(), QString());
        }
        profile.Insert(segments.size() - 1, u'[' + section + u']' + cr);
        profile.Insert(segments.size() - 1, entry + cr);
        return;
    }
    if (const qsizetype index = FindKey(segments, *range, key); index >= 0) {
        const QStringView line = LineOf(segments[index]);
        const QString name = TrimControl(line.left(line.indexOf(u'=')));
        const bool hadCr = segments[index].endsWith(u'\r');
        profile.Set(index, name + u'=' + value + (hadCr ? QStringLiteral("\r") : QString()));
        return;
    }
    qsizetype last = range->header;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        if (!TrimControl(LineOf(segments[i])).isEmpty())
            last = i;
    }
    endLine(last);
    profile.Insert(last + 1, entry + cr);
    if (last + 1 == segments.size() - 1)
        profile.Insert(segments.size(), QString());
}

// Replaces the file with bytes, or leaves it as it was.
bool ReplaceFile(const QString& path, bool exists, const QByteArray& bytes)
{
    // Unbuffered, so a short write shows here and the old file is kept instead of a cut-off one.
    QSaveFile file(path);
    // The file is replaced through a temporary file beside it; when the folder itself cannot take one (a
    // read-only Data folder holding a writable settings file) it is rewritten in place.
    file.setDirectWriteFallback(exists);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool IniWriteString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    try {
        const QString path = IniFilePath(fileName);
        const QFileInfo info(path);
        std::optional<ProfileText> profile = ProfileToWrite(path, info);
        if (!profile)
            return false;
        PutEntry(*profile, !info.exists(), section, key, value);
        return ReplaceFile(path, info.exists(), profile->Bytes());
    } catch (...) {
        return false;
    }
}
