#include "app/ChineseCodePages.h"

#include "app/AppError.h"

#include <unicode/ucnv.h>

#include <memory>

// Through ICU's converters on every system: Qt reads these code pages through ICU only where it was built
// with it (not the Windows build), and Windows' own converters differ from system to system (Wine has no
// GB18030 at all).
namespace {

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

[[noreturn]] void Fail(UErrorCode status)
{
    throw AppError(QStringLiteral("无法转换中文编码（GB18030/GBK）：%1").arg(QString::fromLatin1(u_errorName(status))));
}

// The page's converter, ready for a text of its own: each thread keeps one per page (opening one costs more
// than converting a name).
UConverter* ConverterFor(ChineseCodePage page)
{
    thread_local Converter gb18030;
    thread_local Converter windows936;
    Converter& converter = page == ChineseCodePage::Gb18030 ? gb18030 : windows936;
    if (!converter) {
        UErrorCode status = U_ZERO_ERROR;
        converter.reset(ucnv_open(page == ChineseCodePage::Gb18030 ? "gb18030" : "windows-936-2000", &status));
        // A character the page cannot hold is written as "?" (GB18030 holds all but a lone surrogate).
        if (U_SUCCESS(status))
            ucnv_setSubstChars(converter.get(), "?", 1, &status);
        if (U_FAILURE(status)) {
            converter.reset();
            Fail(status);
        }
    }
    ucnv_reset(converter.get());
    return converter.get();
}

} // namespace

QString DecodeChinese(QByteArrayView bytes, ChineseCodePage page)
{
    UConverter* converter = ConverterFor(page);
    // Every byte makes at most one UTF-16 unit: a character of one or two bytes is one unit, one of four
    // bytes two, and bytes that form none one U+FFFD.
    QString text(bytes.size(), Qt::Uninitialized);
    auto* const start = reinterpret_cast<UChar*>(text.data());
    UChar* target = start;
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, start + text.size(), &source, bytes.data() + bytes.size(), nullptr, true,
                   &status);
    if (U_FAILURE(status))
        Fail(status);
    text.truncate(target - start);
    return text;
}

QByteArray EncodeChinese(QStringView text, ChineseCodePage page)
{
    UConverter* converter = ConverterFor(page);
    QByteArray bytes(text.size() * ucnv_getMaxCharSize(converter), Qt::Uninitialized);
    char* target = bytes.data();
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, bytes.data() + bytes.size(), &source, source + text.size(), nullptr, true,
                     &status);
    if (U_FAILURE(status))
        Fail(status);
    bytes.truncate(target - bytes.data());
    return bytes;
}
