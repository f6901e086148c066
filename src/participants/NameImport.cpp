#include "participants/NameImport.h"

#include "app/TextHelper.h"
#include "app/UserInterface.h"
#include "store/LuckyHelper.h"

QStringList SplitImportLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start));
    return lines;
}

ImportCounts ImportNames(const QStringList& lines, const std::function<void(const ImportCounts&)>& progress)
{
    ImportCounts counts;
    const auto report = [&] {
        if (progress)
            progress(counts);
    };
    report();
    for (const QString& line : lines) {
        ProcessPendingEvents();
        const QString name = TrimControl(line);
        if (name.isEmpty()) {
            ++counts.empty;
        } else {
            const NewParticipant outcome = AddParticipantIfNew(name);
            if (outcome == NewParticipant::Stored)
                ++counts.saved;
            else if (outcome == NewParticipant::Exists)
                ++counts.repeated;
            else
                continue; // the failure was shown; the line counts nowhere
        }
        report();
    }
    report();
    return counts;
}
