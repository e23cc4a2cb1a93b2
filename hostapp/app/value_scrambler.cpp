/*
 * Scrambling turns text into Big5 bytes, XORs them with a key-driven chain and Base64-encodes the
 * result. Unscrambling filters to Base64 characters, decodes them, runs the chain and decodes the
 * Big5.
 */
#include "hostapp/app/value_scrambler.h"

#include "platform/core/exceptions.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qor::hostapp
{

namespace
{

enum class Direction { Scramble, Unscramble };

QByteArray xorChain(const QByteArray &input, std::uint32_t key, Direction direction)
{
    QByteArray output(input.size(), '\0');
    for (qsizetype i = 0; i < input.size(); ++i) {
        const auto in = static_cast<std::uint8_t>(input[i]);
        // Each byte is XORed with bits 8 to 15 of the running key; for a key of 0x1234, the first
        // byte is XORed with 0x12.
        const auto out = static_cast<std::uint8_t>(in ^ ((key >> 8) & 0xFFu));
        output[i] = static_cast<char>(out);
        // The chain always advances with the scrambled byte, whichever way we go.
        const std::uint8_t scrambled = direction == Direction::Scramble ? out : in;
        // The key absorbs each byte, so a change in one byte alters every byte after it; the
        // unsigned arithmetic wraps modulo 2^32.
        key = (key + scrambled) * 7u + 8u;
    }
    return output;
}

QByteArray toBig5(const QString &text)
{
    QStringEncoder encoder("Big5", QStringEncoder::Flag::Stateless);
    if (!encoder.isValid())
        throw Exception(QStringLiteral("The Big5 code page is not available on this system."));
    const QByteArray bytes = encoder.encode(text);
    QStringDecoder decoder("Big5", QStringDecoder::Flag::Stateless);
    // Decoding the bytes again catches characters the encoder replaced, so a text that would come
    // back different is refused rather than scrambled.
    if (encoder.hasError() || decoder.decode(bytes) != text)
        throw Exception(QStringLiteral("The text \"%1\" holds characters outside the Big5 code "
                                       "page and cannot be handed to a program.")
                            .arg(text));
    return bytes;
}

} // namespace

QString scrambleText(const QString &text, std::uint32_t key)
{
    return QString::fromLatin1(xorChain(toBig5(text), key, Direction::Scramble).toBase64());
}

QString unscrambleText(const QString &text, std::uint32_t key)
{
    // Stray characters are skipped, as the readers of this shape do.
    QByteArray clean;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '+' || u == '/' || u == '=')
            clean.append(static_cast<char>(u));
    }
    // The filtered input holds only Base64 characters, so spaces or line breaks in a stored value
    // do not disturb decoding.
    const QByteArray bytes = QByteArray::fromBase64(clean);
    QStringDecoder decoder("Big5", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw Exception(QStringLiteral("The Big5 code page is not available on this system."));
    return decoder.decode(xorChain(bytes, key, Direction::Unscramble));
}

} // namespace qor::hostapp
