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

QString DecodeText(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (bytes.startsWith(Utf8Bom))
        return QString::fromUtf8(view.sliced(Utf8Bom.size()));
    if (bytes.startsWith(Utf16LeBom))
        return DecodeWith(QStringConverter::Utf16LE, view.sliced(Utf16LeBom.size()));
    if (bytes.startsWith(Utf16BeBom))
        return DecodeWith(QStringConverter::Utf16BE, view.sliced(Utf16BeBom.size()));
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeGb18030(bytes);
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
