#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines of a pasted text. CR LF, a lone LF and a lone CR each end a line (text from a Windows file,
// a Linux file or a spreadsheet), and so does every other Unicode line break (VT, FF, NEL, U+2028 and
// U+2029); a final line break adds no empty line.
[[nodiscard]] QStringList SplitImportLines(const QString& text);
// The same lines handed over one by one, without a list of them.
void ForEachImportLine(QStringView text, const std::function<void(QStringView line)>& line);
// The number of lines SplitImportLines would give, without making them.
[[nodiscard]] qsizetype CountImportLines(QStringView text);

// A line as a participant's name: trimmed of control characters and blanks at both ends, a TAB inside
// it a space, every other control character (C0, DEL and C1; NUL from a binary or misread file among
// them) left out. A line of nothing but replacement characters (bytes its file's encoding could not
// read) is no name: empty.
[[nodiscard]] QString CleanName(QStringView line);

// A line of the import box may end with the person's groups: "张三 【组别：正式员工;研发部】" (what a file's
// 组别 column becomes). The mark and the groups in it, cleaned as Groups::Split cleans them.
[[nodiscard]] QString GroupsMark(const QString& groups);
struct LineParts
{
    QStringView name; // the line without its groups' mark
    QString groups;   // joined with ";"; empty for none
};
[[nodiscard]] LineParts SplitGroupsMark(QStringView line);

struct ImportCounts
{
    int saved = 0;    // stored as new participants
    int repeated = 0; // already a participant's title (ignoring the case of A to Z)
    int empty = 0;    // nothing left after trimming
    int done = 0;     // lines handled and committed
    int total = 0;    // lines in the run
};

// Stores every line, cleaned as CleanName cleans it (and with the groups its mark gives), that is not yet a
// participant; each is tested after the ones before it are stored, so a name repeated inside the list is
// stored once. The lines are committed in slices (RunInSlices); the progress notice gets the counts of the
// committed lines after each slice, and pending events run between slices. A failed statement rolls its
// slice back and stops the run: AppError says why and how many lines were stored before it.
ImportCounts ImportNames(const QStringList& lines, const std::function<void(const ImportCounts&)>& progress,
                         const std::function<void()>& waiting = {});
