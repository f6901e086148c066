/*
 * Turns pasted text into stored participants. ForEachImportLine cuts the text at every Unicode
 * mandatory line break. ImportNames then takes each line, and SplitGroupsMark removes a trailing
 * 【组别：…】 mark of the kind GroupsMark writes. CleanName strips control characters from what is
 * left. Names not yet present are added through ParticipantSlices in committed slices, and the
 * counts are passed to the progress notice.
 */
#include "participants/NameImport.h"

#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "participants/SlicedRun.h"
#include "store/Groups.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"

#include <algorithm>

namespace {

// Unicode's mandatory line breaks: LF, VT, FF, CR, NEL, and the line and paragraph separators (a
// Shift+Enter in many editors, and text pasted from word processors).
bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    default:
        return false;
    }
}

} // namespace

QString GroupsMark(const QString& groups)
{
    const QString cleaned = Groups::Normalized(groups);
    return cleaned.isEmpty() ? QString() : QStringLiteral(" 【组别：%1】").arg(cleaned);
}

LineParts SplitGroupsMark(QStringView line)
{
    // The mark counts only when it ends the line once trailing blanks are dropped. For example,
    // "张三 【组别：A;B】 " gives the name "张三 " (CleanName trims it later) and the groups "A;B". A line
    // where the mark is not last is returned whole, with no groups.
    static const QString open = QStringLiteral("【组别：");
    QStringView rest = line;
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    const qsizetype at = rest.lastIndexOf(open);
    if (!rest.endsWith(u'】') || at < 0)
        return {line, QString()};
    const QStringView inside = rest.sliced(at + open.size()).chopped(1);
    // A 】 between the opening and the final 】 means the last bracket does not close this mark, so
    // the line is kept as a name.
    if (inside.contains(u'】'))
        return {line, QString()};
    return {rest.first(at), Groups::Normalized(inside.toString())};
}

QString CleanName(QStringView line)
{
    // The loop compacts the string in place. out never passes i, so each write lands on a
    // character that has already been read. A code of 32 or more outside 0x7F–0x9F is kept, which
    // drops C0, DEL and C1; TAB is tested first, so it becomes a space.
    QString name = TrimControl(line);
    qsizetype out = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == u'\t')
            name[out++] = u' ';
        else if (c >= 32 && (c < 0x7F || c > 0x9F))
            name[out++] = name[i];
    }
    name.truncate(out);
    // Nothing but characters a file's encoding could not read (a cut sequence at its end) is no name.
    if (name.contains(QChar::ReplacementCharacter) &&
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == QChar::ReplacementCharacter || c == u' '; }))
        name.clear();
    return name;
}

void ForEachImportLine(QStringView text, const std::function<void(QStringView line)>& line)
{
    // Empty lines between breaks are still passed on. For example, "a\n\nb" gives "a", "" and "b".
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (!IsLineBreak(c))
            continue;
        line(text.sliced(start, i - start));
        // CR followed by LF is one break: the LF is skipped. So "a\r\nb" gives two lines, not a
        // blank one between them.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The last segment is passed on only when it is non-empty, so a final break adds no line.
    if (start < size)
        line(text.sliced(start));
}

qsizetype CountImportLines(QStringView text)
{
    qsizetype lines = 0;
    ForEachImportLine(text, [&lines](QStringView) { ++lines; });
    return lines;
}

QStringList SplitImportLines(const QString& text)
{
    QStringList lines;
    ForEachImportLine(text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

ImportCounts ImportNames(const QStringList& lines, const std::function<void(const ImportCounts&)>& progress,
                         const std::function<void()>& waiting)
{
    ImportCounts start;
    // total is set before the first notice, so the caller knows the run's size before any slice
    // commits.
    start.total = static_cast<int>(lines.size());
    if (progress)
        progress(start);
    return RunCountedSlices<ImportCounts>(
        start, progress,
        [&](qint64 index, ParticipantSlices& slices, ImportCounts& pending) {
            // The mark is split off before cleaning, so the groups never become part of the stored
            // name.
            const LineParts parts = SplitGroupsMark(lines[index]);
            const QString name = CleanName(parts.name);
            if (name.isEmpty())
                ++pending.empty;
            else if (slices.AddIfNew(name, parts.groups))
                ++pending.saved;
            else
                ++pending.repeated;
        },
        [](const QString& reason, qint64 done) {
            return QStringLiteral("导入中止：%1\n已经保存了前 %2 行，其后的名单没有保存，请重新导入。")
                .arg(reason)
                .arg(done);
        },
        waiting);
}
