/*
 * Cuts text by Big5 byte positions. piecesOf turns the text into characters, each with its byte
 * width and, for single-byte ones, its byte value. MbcsCopy adds up the widths and skips pieces up
 * to the start byte. It then copies pieces until the byte count runs out, dropping single-byte
 * control characters.
 */
#include "util/mbcs_copy.h"

#include <QStringEncoder>
#include <vector>

namespace
{

// One character of the text with the number of Big5 bytes it takes.
struct Piece {
    QString text;
    int bytes = 1;
    // For a one-byte piece, the byte value that the printable filter tests.
    int code = 0;
};

std::vector<Piece> piecesOf(const QString &text)
{
    std::vector<Piece> pieces;
    QStringEncoder big5("Big5");
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair counts as one character, so a character outside the basic plane is
        // never cut in half.
        const qsizetype length =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        Piece piece;
        piece.text = text.mid(i, length);
        piece.code = text[i].unicode();
        // ASCII takes one byte with the same value, so the encoder is not needed.
        if (length == 1 && piece.code < 0x80) {
            piece.bytes = 1;
        } else {
            const QByteArray encoded = big5.encode(piece.text);
            const bool unencodable = big5.hasError();
            // The state is reset after each character, so an error on one character does not mark
            // the next.
            big5.resetState();
            // A character that fails to encode, or takes more than one byte, is counted as two
            // bytes.
            piece.bytes = (unencodable || encoded.size() != 1) ? 2 : 1;
            if (piece.bytes == 1)
                piece.code = static_cast<unsigned char>(encoded[0]);
        }
        pieces.push_back(piece);
        i += length;
    }
    return pieces;
}

} // namespace

void MbcsCopy(const QString &text, int start, int count, QString &result, bool keepLineBreaks)
{
    result.clear();
    const std::vector<Piece> pieces = piecesOf(text);
    qint64 total = 0;
    for (const Piece &p : pieces)
        total += p.bytes;
    if (start == 0)
        start = 1;
    if (start < 0 || start > total)
        return;

    // Byte positions are 1-based, as the caller counts them.
    qint64 pos = 1;
    std::size_t index = 0;
    // This moves to the first boundary at or after start. With widths [2,1] and start 2, pos goes
    // from 1 to 3, so the copy starts at the single-byte character.
    while (pos < start && index < pieces.size())
        pos += pieces[index++].bytes;

    const qint64 end = static_cast<qint64>(start) + count;
    for (; pos < end && index < pieces.size(); pos += pieces[index++].bytes) {
        const Piece &p = pieces[index];
        if (p.bytes == 2) {
            // Both bytes must come before end. With widths [1,1,2], start 1 and count 3, end is 4
            // and the double-byte piece sits at pos 3; since 4 >= 4, the cut stops there.
            if (pos + 1 >= end)
                break;
            result += p.text;
        } else if ((p.code >= 32 && p.code <= 126) ||
                   (keepLineBreaks && (p.code == 9 || p.code == 10 || p.code == 13))) {
            result += p.text;
        }
    }
}
