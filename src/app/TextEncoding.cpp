#include "app/TextEncoding.h"

#include "app/ChineseCodePages.h"

#include <QStringDecoder>

#include <optional>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LeBom("\xFF\xFE");
const QByteArray Utf16BeBom("\xFE\xFF");

QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoded text is not needed, only whether every sequence was valid.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

namespace {

// The length of the valid UTF-8 sequence at i, or 0 when the byte there starts none.
qsizetype Utf8SequenceAt(QByteArrayView bytes, qsizetype i)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(i);
    qsizetype length = 0;
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and code points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > bytes.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

struct Utf8Evidence
{
    qsizetype multibyte = 0; // valid characters beyond ASCII
    qsizetype bad = 0;       // runs of bytes that start no valid sequence
    qsizetype firstBadLine = 0;
};

Utf8Evidence ScanUtf8(QByteArrayView bytes)
{
    Utf8Evidence evidence;
    qsizetype line = 1;
    bool inBad = false; // bad bytes side by side are one spot
    for (qsizetype i = 0; i < bytes.size();) {
        if (bytes[i] == '\n')
            ++line;
        const qsizetype length = Utf8SequenceAt(bytes, i);
        if (length == 0) {
            if (!inBad && evidence.bad++ == 0)
                evidence.firstBadLine = line;
            inBad = true;
            ++i;
            continue;
        }
        inBad = false;
        evidence.multibyte += length > 1 ? 1 : 0;
        i += length;
    }
    return evidence;
}

// UTF-16 written without a mark: text of names has a zero byte in every ASCII character (digits, line
// breaks), always on the same side of the pair; no UTF-8 or GBK list holds zero bytes at all.
std::optional<QStringConverter::Encoding> Utf16ByZeros(QByteArrayView bytes)
{
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? even : odd);
    }
    const qsizetype zeros = even + odd;
    if (zeros < 2)
        return std::nullopt;
    if (odd * 20 >= zeros * 19)
        return QStringConverter::Utf16LE;
    if (even * 20 >= zeros * 19)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

namespace {

// The places of a decoded text where nothing could be read (U+FFFD; side by side they are one place), with
// the line of the first.
QString CountUnreadable(QString text, TextDecision& made)
{
    made.badBytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ReplacementCharacter && (i == 0 || text[i - 1] != QChar::ReplacementCharacter))
            ++made.badBytes;
    }
    if (const qsizetype first = text.indexOf(QChar::ReplacementCharacter); first >= 0)
        made.firstBadLine = QStringView(text).left(first).count(u'\n') + 1;
    return text;
}

// A text read in the encoding the operator chose: its mark, when it has that encoding's, is no part of it;
// the characters that could not be read are counted, with the line of the first.
QString DecodeAs(TextEncoding encoding, QByteArrayView view, TextDecision& made)
{
    const auto withoutMark = [&](const QByteArray& mark) {
        return view.startsWith(mark) ? view.sliced(mark.size()) : view;
    };
    QString text;
    switch (encoding) {
    case TextEncoding::Utf8:
        text = QString::fromUtf8(withoutMark(Utf8Bom));
        break;
    case TextEncoding::Gb18030:
        text = DecodeGb18030(view.toByteArray());
        break;
    case TextEncoding::Utf16Le:
        text = DecodeWith(QStringConverter::Utf16LE, withoutMark(Utf16LeBom));
        break;
    case TextEncoding::Utf16Be:
        text = DecodeWith(QStringConverter::Utf16BE, withoutMark(Utf16BeBom));
        break;
    case TextEncoding::Auto:
        break;
    }
    made.encoding = TextEncodingNames().at(static_cast<int>(encoding));
    return CountUnreadable(std::move(text), made);
}

} // namespace

QStringList TextEncodingNames()
{
    return {QStringLiteral("自动"), QStringLiteral("UTF-8"), QStringLiteral("GB18030（GBK）"),
            QStringLiteral("UTF-16 LE"), QStringLiteral("UTF-16 BE")};
}

QString DecodeText(const QByteArray& bytes, TextDecision* decision, TextEncoding chosen)
{
    TextDecision local;
    TextDecision& made = decision ? *decision : local;
    made = TextDecision();
    const QByteArrayView view(bytes);
    if (chosen != TextEncoding::Auto)
        return DecodeAs(chosen, view, made);
    if (bytes.startsWith(Utf8Bom)) {
        made.encoding = QStringLiteral("UTF-8");
        return CountUnreadable(QString::fromUtf8(view.sliced(Utf8Bom.size())), made);
    }
    if (bytes.startsWith(Utf16LeBom) || bytes.startsWith(Utf16BeBom)) {
        made.encoding = QStringLiteral("UTF-16");
        return CountUnreadable(
            DecodeWith(bytes.startsWith(Utf16LeBom) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                       view.sliced(2)),
            made);
    }
    if (const auto utf16 = Utf16ByZeros(view)) {
        made.encoding = QStringLiteral("UTF-16");
        return CountUnreadable(DecodeWith(*utf16, view), made);
    }
    const Utf8Evidence utf8 = ScanUtf8(view);
    // A few bad bytes among valid UTF-8 characters (a file cut off, one damaged byte) do not make the whole
    // file another encoding: the characters around them are what the file says. GBK text reads as valid
    // UTF-8 by chance for a small part of its characters only, far fewer than its bad bytes.
    if (utf8.bad == 0 || (utf8.multibyte >= 2 && utf8.bad * 3 <= utf8.multibyte)) {
        made.encoding = QStringLiteral("UTF-8");
        made.badBytes = utf8.bad;
        made.firstBadLine = utf8.firstBadLine;
        return QString::fromUtf8(bytes);
    }
    made.encoding = QStringLiteral("GB18030（GBK）");
    return CountUnreadable(DecodeGb18030(bytes), made);
}

QString TextDecisionText(const TextDecision& decision)
{
    if (decision.badBytes == 0)
        return decision.encoding;
    return QStringLiteral("%1（第 %2 行有 %3 处无法识别的字节）")
        .arg(decision.encoding)
        .arg(decision.firstBadLine)
        .arg(decision.badBytes);
}

QString DecodeGb18030(const QByteArray& bytes)
{
    return DecodeChinese(bytes, ChineseCodePage::Gb18030);
}

QByteArray EncodeGb18030(const QString& text)
{
    return EncodeChinese(text, ChineseCodePage::Gb18030);
}

QString DecodeWindowsChineseLine(const QByteArray& line)
{
    if (IsValidUtf8(line))
        return QString::fromUtf8(line);
    // GB18030 reads every GBK character the same, but not the byte 0x80 Windows writes for the euro sign.
    const QString asGb18030 = DecodeGb18030(line);
    if (!asGb18030.contains(QChar::ReplacementCharacter))
        return asGb18030;
    const QString asWindows = DecodeChinese(line, ChineseCodePage::Windows936);
    return asWindows.count(QChar::ReplacementCharacter) < asGb18030.count(QChar::ReplacementCharacter) ? asWindows
                                                                                                       : asGb18030;
}
