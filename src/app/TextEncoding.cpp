#include "app/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

TextEncoding DetectTextEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return TextEncoding::Utf8Bom;
    if (bytes.startsWith(Utf16LeBom))
        return TextEncoding::Utf16Le;
    if (bytes.startsWith(Utf16BeBom))
        return TextEncoding::Utf16Be;
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

QString DecodeText(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    switch (DetectTextEncoding(bytes)) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Utf8Bom:
        return QString::fromUtf8(view.sliced(Utf8Bom.size()));
    case TextEncoding::Utf16Le:
        return DecodeWith(QStringConverter::Utf16LE, view.sliced(Utf16LeBom.size()));
    case TextEncoding::Utf16Be:
        return DecodeWith(QStringConverter::Utf16BE, view.sliced(Utf16BeBom.size()));
    case TextEncoding::Gb18030:
        break;
    }
    return DecodeGb18030(bytes);
}

QString DecodeGb18030(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray EncodeGb18030(const QString& text)
{
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}
