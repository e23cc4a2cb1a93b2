#pragma once

#include <QByteArray>
#include <QString>

// Base64 and the scrambling of values the host keeps out of plain sight.

// Standard alphabet, "=" padding to a multiple of four characters, no line breaks.
QString Base64Encode(const QByteArray &bytes);
// Skips characters outside the alphabet and "="; "xx==" gives one byte, "xxx=" two. A
// last group cut short yields the whole bytes its characters hold.
QByteArray Base64Decode(const QString &text);

// The XOR chain over the text's Big5 (code page 950) bytes, then Base64. Values of any
// length are processed whole.
QString Scramble(const QString &text, quint32 key);
// Base64Decode, the XOR chain, and the bytes read back as Big5 text.
QString Unscramble(const QString &text, quint32 key);

namespace qor
{
// The text's bytes in the Big5 code page, and back. Characters Big5 cannot hold become "?".
QByteArray big5Bytes(const QString &text);
QString fromBig5Bytes(const QByteArray &bytes);
} // namespace qor
