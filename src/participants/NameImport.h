#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines of a pasted text. CR LF, a lone LF and a lone CR each end a line (text from a Windows file,
// a Linux file or a spreadsheet); a final line break adds no empty line.
[[nodiscard]] QStringList SplitImportLines(const QString& text);

struct ImportCounts
{
    int saved = 0;    // stored as new participants
    int repeated = 0; // already a participant's title (ignoring the case of A to Z)
    int empty = 0;    // nothing left after trimming
};

// Stores every line, trimmed of characters with code 32 or less at its ends, that is not yet a
// participant; each is stored before the next is tested, so a name repeated inside the list is stored
// once. The progress notice is called whenever a counter changes. Raises when the existence test fails.
ImportCounts ImportNames(const QStringList& lines, const std::function<void(const ImportCounts&)>& progress);
