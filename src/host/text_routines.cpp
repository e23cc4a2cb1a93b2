/*
 * Holds the Base64 coding and the scrambling that Scramble and Unscramble build on it. Scramble
 * turns text into Big5 bytes, runs them through the XOR chain and encodes the result as Base64.
 * Unscramble does the same steps in reverse order, and the same key must be passed to both. The
 * Big5 conversions raise qor::Exception when the code page is missing.
 */
#include "host/text_routines.h"

#include "platform/core/exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for any character outside the alphabet, including "=". Base64Decode relies on this to
// skip those characters or to mark padding.
int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

// Both directions share the chain; c is always the scrambled byte.
QByteArray xorChain(const QByteArray &input, quint32 key, bool scrambling)
{
    QByteArray output(input.size(), '\0');
    for (qsizetype i = 0; i < input.size(); ++i) {
        const auto in = static_cast<quint8>(input[i]);
        // Only bits 8 to 15 of the running key touch each byte. With key 0x100 and input byte
        // 0x41, the mask is 1 and the output is 0x40.
        const auto out = static_cast<quint8>(in ^ ((key >> 8) & 255u));
        output[i] = static_cast<char>(out);
        // The key must advance on the same byte in both directions, so scrambling uses the byte it
        // wrote and unscrambling uses the byte it read. In the example above, both directions
        // continue from the same key: (0x100 + 0x40) * 7 + 8 = 0x8C8.
        const quint32 c = scrambling ? out : in;
        key = (key + c) * 7u + 8u; // unsigned arithmetic wraps modulo 2^32
    }
    return output;
}

} // namespace

QString Base64Encode(const QByteArray &bytes)
{
    QString text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, bytes.size() - i);
        // Up to three bytes are packed into a 24-bit group, most significant byte first. For
        // example, "Ma" gives 0x4D6100.
        quint32 group = static_cast<quint8>(bytes[i]) << 16;
        if (n > 1)
            group |= static_cast<quint8>(bytes[i + 1]) << 8;
        if (n > 2)
            group |= static_cast<quint8>(bytes[i + 2]);
        text += QLatin1Char(kAlphabet[(group >> 18) & 63]);
        text += QLatin1Char(kAlphabet[(group >> 12) & 63]);
        // A group of two bytes gives three characters and one "=", so "Ma" encodes as "TWE=".
        text += n > 1 ? QLatin1Char(kAlphabet[(group >> 6) & 63]) : QLatin1Char('=');
        text += n > 2 ? QLatin1Char(kAlphabet[group & 63]) : QLatin1Char('=');
    }
    return text;
}

QByteArray Base64Decode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    int values[4];
    bool padding[4];
    int count = 0;
    auto flush = [&](int got) {
        quint32 group = 0;
        for (int k = 0; k < 4; ++k)
            group = (group << 6) | static_cast<quint32>(k < got && !padding[k] ? values[k] : 0);
        // Whole bytes held: two characters give one, three give two, four give three,
        // fewer where padding stands in.
        int real = 0;
        // Only characters before the first padding slot count. "TWE=" has real = 3 and so yields
        // the two bytes 0x4D 0x61.
        while (real < got && !padding[real])
            ++real;
        // A single character holds only six bits, so a lone leftover character gives no byte.
        const int n = real <= 1 ? 0 : real - 1;
        for (int k = 0; k < n; ++k)
            bytes += static_cast<char>((group >> (16 - 8 * k)) & 255u);
    };
    for (QChar c : text) {
        const int index = alphabetIndex(c);
        if (index < 0 && c != QLatin1Char('='))
            continue;
        values[count] = index;
        // "=" is stored with index -1 and marked as padding. The flush then ignores it and
        // everything after it in the group.
        padding[count] = index < 0;
        if (++count == 4) {
            flush(4);
            count = 0;
        }
    }
    // A final group cut short is flushed with the characters it has.
    if (count > 0)
        flush(count);
    return bytes;
}

namespace qor
{

QByteArray big5Bytes(const QString &text)
{
    // The encoder is built on each call. isValid is false when the Qt build has no Big5 codec.
    QStringEncoder encoder("Big5");
    if (!encoder.isValid())
        throw Exception(QStringLiteral("The Big5 code page is not available on this system"));
    return encoder.encode(text);
}

QString fromBig5Bytes(const QByteArray &bytes)
{
    QStringDecoder decoder("Big5");
    if (!decoder.isValid())
        throw Exception(QStringLiteral("The Big5 code page is not available on this system"));
    return decoder.decode(bytes);
}

} // namespace qor

QString Scramble(const QString &text, quint32 key)
{
    // Encoding to Base64 last keeps the result within the Base64 alphabet, whatever bytes the
    // chain produced.
    return Base64Encode(xorChain(qor::big5Bytes(text), key, true));
}

QString Unscramble(const QString &text, quint32 key)
{
    return qor::fromBig5Bytes(xorChain(Base64Decode(text), key, false));
}
