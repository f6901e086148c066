// Splitting a pasted text into lines: no line holds a line break, and the lines with their breaks
// make up the whole text again.
#include "FuzzSupport.h"

#include "participants/NameImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    const QStringList lines = SplitImportLines(text);
    qsizetype at = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
        FUZZ_CHECK(text.mid(at, line.size()) == line);
        at += line.size();
        if (at < text.size()) {
            FUZZ_CHECK(text[at] == u'\r' || text[at] == u'\n');
            at += text.mid(at, 2) == u"\r\n" ? 2 : 1;
        }
    }
    FUZZ_CHECK(at == text.size());
    return 0;
}
