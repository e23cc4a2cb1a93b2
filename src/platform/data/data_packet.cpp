/*
 * Converts data packets to bytes and back: field definitions, then rows carrying a change kind,
 * current values and optionally original values, changed-field bits and an error text. Writer
 * appends little-endian values to one QByteArray, and Reader moves a pointer over the input,
 * checking each length against the bytes left before it copies or allocates. DataPacket::toBytes
 * writes a whole packet in one pass. DataPacketWriter streams plain rows after a header whose
 * flags and row count finish() patches in place. The layout is signature, 16-bit version, flags
 * byte, nested field definitions, 32-bit row count, then the rows; fromBytes reads it in that
 * order, throws EDatabaseError on anything it does not expect, and requires the input to end right
 * after the last row.
 */
#include "platform/data/data_packet.h"

#include "platform/core/exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace qor
{

namespace
{

// The byte form is little-endian throughout and written by hand rather than through
// QDataStream: packets of a hundred thousand rows travel, and a plain append into one
// buffer keeps both directions cheap. docs/formats/data-packet.md is the reference.
constexpr char Magic[4] = {'Q', 'O', 'R', 'P'};
// readFields starts at depth 0, so a top level and 32 nested levels below it are accepted.
constexpr int MaxNesting = 32; // nested field definitions deeper than this are refused

// Each value is written as one tag byte followed by its payload; Null has no payload.
enum class Tag : quint8 {
    Null = 0,
    String = 1,
    Int32 = 2,
    Int64 = 3,
    Bool = 4,
    Double = 5,
    Date = 6,
    Time = 7,
    DateTime = 8,
    Bytes = 9,
};

// Bits of the header's flags byte; fromBytes refuses any other bit.
enum PacketFlag : quint8 {
    EndOfDataFlag = 0x1,
    RowLimitFlag = 0x2,
};

// Bits of each row's parts byte, saying which optional sections follow the current values, in this
// order.
enum RowPart : quint8 {
    HasOriginal = 0x1,
    HasChanged = 0x2,
    HasError = 0x4,
};

enum FieldAttribute : quint8 {
    Required = 0x1,
    ReadOnly = 0x2,
};

enum DateTimeSpec : quint8 {
    LocalSpec = 0,
    UtcSpec = 1,
    OffsetSpec = 2,
};

class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    void u8(quint8 v) { m_out.append(char(v)); }
    template <typename T> void fixed(T v)
    {
        // qToLittleEndian does nothing on little-endian hosts and swaps bytes elsewhere, so the
        // output is the same on every host.
        const T le = qToLittleEndian(v);
        m_out.append(reinterpret_cast<const char *>(&le), sizeof le);
    }
    void i32(qint32 v) { fixed(v); }
    void u32(quint32 v) { fixed(v); }
    void i64(qint64 v) { fixed(v); }
    void f64(double v)
    {
        // The double's bit pattern is copied into an integer so that it takes the same byte-order
        // path as the integers.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        fixed(bits);
    }
    void string(const QString &s)
    {
        u32(quint32(s.size()));
        // Strings are written as UTF-16 code units, so the length prefix counts code units, not
        // bytes; on little-endian hosts the buffer is copied in one append.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            m_out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        } else {
            for (QChar c : s)
                fixed(quint16(c.unicode()));
        }
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        m_out.append(b);
    }

private:
    QByteArray &m_out;
};

class Reader
{
public:
    explicit Reader(const QByteArray &in)
        : m_begin(in.constData()), m_pos(in.constData()), m_end(in.constData() + in.size())
    {
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw EDatabaseError(QStringLiteral("Malformed data packet: %1 (at byte %2)")
                                 .arg(what)
                                 .arg(m_pos - m_begin));
    }
    qsizetype remaining() const { return m_end - m_pos; }
    bool atEnd() const { return m_pos == m_end; }

    // A negative n is refused too, so no caller can move the position backwards.
    void need(qsizetype n, const char *what) const
    {
        if (n < 0 || remaining() < n)
            fail(QStringLiteral("%1 cut short").arg(QLatin1String(what)));
    }
    const char *take(qsizetype n, const char *what)
    {
        need(n, what);
        const char *p = m_pos;
        m_pos += n;
        return p;
    }
    quint8 u8(const char *what) { return quint8(*take(1, what)); }
    template <typename T> T fixed(const char *what)
    {
        T v;
        std::memcpy(&v, take(sizeof v, what), sizeof v);
        return qFromLittleEndian(v);
    }
    qint32 i32(const char *what) { return fixed<qint32>(what); }
    quint32 u32(const char *what) { return fixed<quint32>(what); }
    qint64 i64(const char *what) { return fixed<qint64>(what); }
    double f64(const char *what)
    {
        const quint64 bits = fixed<quint64>(what);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString string(const char *what)
    {
        const quint32 n = u32(what);
        // The count is checked against half the remaining bytes before n * 2 is computed, so a
        // damaged length fails here instead of allocating a huge string.
        if (qsizetype(n) > remaining() / 2)
            fail(QStringLiteral("%1 longer than the packet").arg(QLatin1String(what)));
        const char *p = take(qsizetype(n) * 2, what);
        QString s(qsizetype(n), Qt::Uninitialized);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(s.data(), p, size_t(n) * 2);
        } else {
            for (quint32 i = 0; i < n; ++i) {
                quint16 c;
                std::memcpy(&c, p + i * 2, 2);
                s[i] = QChar(qFromLittleEndian(c));
            }
        }
        return s;
    }
    QByteArray bytes(const char *what)
    {
        const quint32 n = u32(what);
        // As with strings, the length is checked before the QByteArray is allocated.
        if (qsizetype(n) > remaining())
            fail(QStringLiteral("%1 longer than the packet").arg(QLatin1String(what)));
        return QByteArray(take(qsizetype(n), what), qsizetype(n));
    }
    // A count of items that each take at least minSize bytes; refusing impossible counts
    // keeps a damaged packet from asking for gigabytes.
    quint32 count(qsizetype minSize, const char *what)
    {
        // Example: with 100 bytes left and 23-byte items, any count above 4 fails.
        const quint32 n = u32(what);
        if (qsizetype(n) > remaining() / minSize)
            fail(QStringLiteral("%1 of %2 exceeds the packet").arg(QLatin1String(what)).arg(n));
        return n;
    }

private:
    const char *m_begin;
    const char *m_pos;
    const char *m_end;
};

// Reports a value type the tag set cannot express; the message includes the type name, or
// "unknown" when Qt has none.
[[noreturn]] void refuseValue(const QVariant &v, const QString &where)
{
    throw EDatabaseError(QStringLiteral("A value of type %1 cannot travel in a data packet (%2)")
                             .arg(QLatin1String(v.typeName() ? v.typeName() : "unknown"), where));
}

void writeDateTime(Writer &w, const QDateTime &dt)
{
    // A date-time is written as a Julian day plus milliseconds since midnight, with -1 for an
    // invalid time, the same encoding Date and Time use on their own.
    w.i64(dt.date().toJulianDay());
    w.i32(dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : -1);
    switch (dt.timeSpec()) {
    case Qt::LocalTime:
        w.u8(LocalSpec);
        break;
    case Qt::UTC:
        w.u8(UtcSpec);
        break;
    default: // a fixed offset or a named zone: the offset in force at that moment
        w.u8(OffsetSpec);
        w.i32(dt.offsetFromUtc());
        break;
    }
}

// Locates a value for error messages; the row is shown one-based, so index 0 appears as "row 1".
struct ValuePlace {
    const QList<FieldDefinition> &fields;
    qsizetype field;
    qsizetype row;
    bool original;

    QString text() const
    {
        return QStringLiteral("%1field '%2', row %3")
            .arg(original ? QStringLiteral("original of ") : QString(), fields.at(field).name)
            .arg(row + 1);
    }
};

void writeValue(Writer &w, const QVariant &v, const ValuePlace &place)
{
    // Invalid and null variants both become Null, so readValue returns an invalid QVariant for
    // either.
    if (!v.isValid() || v.isNull()) {
        w.u8(quint8(Tag::Null));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        w.u8(quint8(Tag::String));
        w.string(v.toString());
        return;
    // Integer types that fit in 32 bits share the Int32 tag, so they are read back as int, not as
    // their original type.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        w.u8(quint8(Tag::Int32));
        w.i32(v.toInt());
        return;
    // UInt joins the 64-bit group because values above the qint32 maximum would not fit Int32;
    // Long and ULong are written through toLongLong.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        w.u8(quint8(Tag::Int64));
        w.i64(v.toLongLong());
        return;
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the qint64 maximum would turn negative in Int64, so they are refused
        // instead.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            refuseValue(v, place.text() + QStringLiteral(": beyond the 64-bit integer range"));
        w.u8(quint8(Tag::Int64));
        w.i64(qint64(u));
        return;
    }
    case QMetaType::Bool:
        w.u8(quint8(Tag::Bool));
        w.u8(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    // A float is widened and is read back as a double.
    case QMetaType::Float:
        w.u8(quint8(Tag::Double));
        w.f64(v.toDouble());
        return;
    case QMetaType::QDate:
        w.u8(quint8(Tag::Date));
        w.i64(v.toDate().toJulianDay());
        return;
    // An invalid time is written as -1; timeFromMsecs turns -1 back into an invalid QTime.
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        w.u8(quint8(Tag::Time));
        w.i32(t.isValid() ? t.msecsSinceStartOfDay() : -1);
        return;
    }
    case QMetaType::QDateTime:
        w.u8(quint8(Tag::DateTime));
        writeDateTime(w, v.toDateTime());
        return;
    case QMetaType::QByteArray:
        w.u8(quint8(Tag::Bytes));
        w.bytes(v.toByteArray());
        return;
    // A QChar travels as a one-character string and is read back as a QString.
    case QMetaType::QChar:
        w.u8(quint8(Tag::String));
        w.string(QString(v.toChar()));
        return;
    default:
        refuseValue(v, place.text());
    }
}

QTime timeFromMsecs(Reader &r, qint32 ms)
{
    if (ms == -1)
        return QTime();
    // Valid times run from 0 to 86,399,999 milliseconds; any other negative value or one of a full
    // day or more means a damaged packet.
    if (ms < 0 || ms >= 24 * 3600 * 1000)
        r.fail(QStringLiteral("time of day out of range"));
    return QTime::fromMSecsSinceStartOfDay(ms);
}

// Reads one tagged value; the returned types are QString, int, qlonglong, bool, double, QDate,
// QTime, QDateTime or QByteArray, whatever type the writer started with.
QVariant readValue(Reader &r)
{
    const quint8 tag = r.u8("value tag");
    switch (Tag(tag)) {
    case Tag::Null:
        return QVariant();
    case Tag::String:
        return r.string("string value");
    case Tag::Int32:
        return int(r.i32("integer value"));
    case Tag::Int64:
        return qlonglong(r.i64("large integer value"));
    case Tag::Bool: {
        const quint8 b = r.u8("boolean value");
        // Only 0 and 1 are accepted, so a damaged boolean byte fails instead of reading as true.
        if (b > 1)
            r.fail(QStringLiteral("boolean value %1").arg(b));
        return b == 1;
    }
    case Tag::Double:
        return r.f64("float value");
    case Tag::Date:
        return QDate::fromJulianDay(r.i64("date value"));
    case Tag::Time:
        return timeFromMsecs(r, r.i32("time value"));
    case Tag::DateTime: {
        const QDate d = QDate::fromJulianDay(r.i64("date-time value"));
        const QTime t = timeFromMsecs(r, r.i32("date-time value"));
        // The kind byte comes after the date and time, as writeDateTime writes it; only OffsetSpec
        // is followed by a 32-bit offset in seconds.
        switch (r.u8("date-time kind")) {
        case LocalSpec:
            return QDateTime(d, t);
        case UtcSpec:
            return QDateTime(d, t, Qt::UTC);
        case OffsetSpec:
            return QDateTime(d, t, Qt::OffsetFromUTC, r.i32("date-time offset"));
        default:
            r.fail(QStringLiteral("unknown date-time kind"));
        }
    }
    case Tag::Bytes:
        return r.bytes("binary value");
    }
    // Reached for tag bytes above Bytes, which the switch does not cover.
    r.fail(QStringLiteral("unknown value tag %1").arg(tag));
}

// Writes the definitions depth first: each field's children follow it at once, each prefixed with
// its own count, so a field without children still writes a zero count.
void writeFields(Writer &w, const QList<FieldDefinition> &fields)
{
    w.u32(quint32(fields.size()));
    for (const FieldDefinition &f : fields) {
        w.string(f.name);
        w.u8(quint8(f.type));
        w.i32(f.size);
        w.i32(f.precision);
        w.i32(f.scale);
        w.u8((f.required ? Required : 0) | (f.readOnly ? ReadOnly : 0));
        // The provider flags are stored in one byte; readFields accepts only the low four bits.
        w.u8(quint8(f.providerFlags.toInt()));
        writeFields(w, f.children);
    }
}

// The smallest field definition: name length (4), type (1), size, precision and scale (12),
// attributes (1), provider flags (1) and child count (4), 23 bytes.
constexpr qsizetype MinFieldBytes = 4 + 1 + 12 + 1 + 1 + 4;

QList<FieldDefinition> readFields(Reader &r, int depth)
{
    if (depth > MaxNesting)
        r.fail(QStringLiteral("nested field definitions deeper than %1").arg(MaxNesting));
    // The minimum size lets count() refuse a field count the remaining bytes could never hold
    // before reserve() allocates.
    const quint32 n = r.count(MinFieldBytes, "field count");
    QList<FieldDefinition> fields;
    fields.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        FieldDefinition f;
        f.name = r.string("field name");
        const quint8 type = r.u8("field type");
        // Type bytes above the value of FieldType::Aggregate are refused.
        if (type > quint8(FieldType::Aggregate))
            r.fail(QStringLiteral("unknown type %1 of field '%2'").arg(type).arg(f.name));
        f.type = FieldType(type);
        f.size = r.i32("field size");
        f.precision = r.i32("field precision");
        f.scale = r.i32("field scale");
        const quint8 attributes = r.u8("field attributes");
        if (attributes & ~(Required | ReadOnly))
            r.fail(QStringLiteral("unknown attributes of field '%1'").arg(f.name));
        f.required = attributes & Required;
        f.readOnly = attributes & ReadOnly;
        const quint8 flags = r.u8("provider flags");
        if (flags & ~0xF)
            r.fail(QStringLiteral("unknown provider flags of field '%1'").arg(f.name));
        f.providerFlags = ProviderFlags::fromInt(flags);
        // The recursion passes depth + 1, so the MaxNesting check limits how deep a damaged packet
        // can drive the stack.
        f.children = readFields(r, depth + 1);
        fields.append(std::move(f));
    }
    return fields;
}

// Original values and changed flags may be absent (empty), but when present they, like the values,
// must have exactly one entry per field.
void checkRowShape(const PacketRow &row, qsizetype fieldCount, qsizetype index)
{
    auto refuse = [&](const QString &what) {
        throw EDatabaseError(QStringLiteral("Data packet row %1 %2 but the packet has %3 fields")
                                 .arg(index + 1)
                                 .arg(what)
                                 .arg(fieldCount));
    };
    if (row.values.size() != fieldCount)
        refuse(QStringLiteral("has %1 values").arg(row.values.size()));
    if (!row.original.isEmpty() && row.original.size() != fieldCount)
        refuse(QStringLiteral("has %1 original values").arg(row.original.size()));
    if (!row.changed.isEmpty() && row.changed.size() != fieldCount)
        refuse(QStringLiteral("marks %1 changed flags").arg(row.changed.size()));
}

// Example: endOfData true and rowLimitReached false give flags 0x1; both true give 0x3.
quint8 packetFlags(bool endOfData, bool rowLimitReached)
{
    return (endOfData ? EndOfDataFlag : 0) | (rowLimitReached ? RowLimitFlag : 0);
}

// Signature, version, flags and field definitions: everything before the row count.
void writeHeader(Writer &w, QByteArray &out, quint8 flags, const QList<FieldDefinition> &fields)
{
    out.append(Magic, sizeof Magic);
    w.fixed(quint16(DataPacket::Version));
    w.u8(flags);
    writeFields(w, fields);
}

// The flags byte comes after the four signature bytes and the two version bytes, at offset 6,
// where finish() patches it.
constexpr qsizetype FlagsOffset = sizeof Magic + 2;

} // namespace

DataPacketWriter::DataPacketWriter(QList<FieldDefinition> fields) : m_fields(std::move(fields))
{
    Writer w(m_out);
    writeHeader(w, m_out, 0, m_fields);
    // The position of the placeholder row count is kept so finish() can overwrite it once the
    // number of rows is known.
    m_countAt = m_out.size();
    w.u32(0); // the row count, filled in by finish()
}

void DataPacketWriter::appendRow(const QVariantList &values)
{
    const qsizetype fieldCount = m_fields.size();
    PacketRow shape;
    // The shape check runs only when the counts differ, so well-formed rows are not copied into a
    // PacketRow just to be checked.
    if (values.size() != fieldCount) {
        shape.values = values;
        checkRowShape(shape, fieldCount, m_rows);
    }
    const qsizetype start = m_out.size();
    Writer w(m_out);
    try {
        // Streamed rows are always unchanged rows with a parts byte of 0: no original values,
        // changed flags or error.
        w.u8(quint8(RowChange::None));
        w.u8(0);
        for (qsizetype c = 0; c < fieldCount; ++c)
            writeValue(w, values.at(c), ValuePlace{m_fields, c, m_rows, false});
    } catch (...) {
        // A value that cannot be written would leave half a row in the buffer, so the output is
        // cut back to where the row began, and the row is not counted.
        m_out.truncate(start);
        throw;
    }
    ++m_rows;
}

QByteArray DataPacketWriter::finish(bool endOfData, bool rowLimitReached)
{
    // After a finish() the buffer is empty, so a second call returns the bytes of a default
    // DataPacket instead of patching an empty array.
    if (m_out.isEmpty())
        return DataPacket().toBytes();
    m_out[FlagsOffset] = char(packetFlags(endOfData, rowLimitReached));
    const quint32 count = qToLittleEndian(quint32(m_rows));
    // The count is written in place in little-endian order, like every other integer of the
    // packet.
    std::memcpy(m_out.data() + m_countAt, &count, sizeof count);
    m_rows = 0;
    // std::exchange hands the buffer to the caller and leaves the writer's buffer empty.
    return std::exchange(m_out, QByteArray());
}

QByteArray DataPacket::toBytes() const
{
    QByteArray out;
    // For example, 5 fields and 1,000 rows reserve 64 + 160 + 1,000 × 47 = 47,224 bytes: two row
    // bytes plus a tag and eight payload bytes per value.
    const qsizetype fieldCount = fields.size();
    // A rough guess saves most reallocations of large packets.
    out.reserve(64 + fieldCount * 32 + rows.size() * (2 + fieldCount * 9));
    Writer w(out);
    writeHeader(w, out, packetFlags(endOfData, rowLimitReached), fields);
    w.u32(quint32(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PacketRow &row = rows.at(i);
        // The shape is checked before the row is written; on failure the exception discards the
        // local buffer, so no partial packet is returned.
        checkRowShape(row, fieldCount, i);
        w.u8(quint8(row.change));
        // The parts byte is derived from which sections are non-empty, so an empty error text is
        // never written.
        const quint8 parts = (row.original.isEmpty() ? 0 : HasOriginal) |
                             (row.changed.isEmpty() ? 0 : HasChanged) |
                             (row.error.isEmpty() ? 0 : HasError);
        w.u8(parts);
        for (qsizetype c = 0; c < fieldCount; ++c)
            writeValue(w, row.values.at(c), ValuePlace{fields, c, i, false});
        if (parts & HasOriginal) {
            for (qsizetype c = 0; c < fieldCount; ++c)
                writeValue(w, row.original.at(c), ValuePlace{fields, c, i, true});
        }
        if (parts & HasChanged) {
            // Changed flags are packed eight per byte, field c + b in bit b; example: 10 fields
            // need 2 bytes, the second using only bits 0 and 1.
            for (qsizetype c = 0; c < fieldCount; c += 8) {
                quint8 bits = 0;
                for (qsizetype b = 0; b < 8 && c + b < fieldCount; ++b)
                    if (row.changed.at(c + b))
                        bits |= quint8(1u << b);
                w.u8(bits);
            }
        }
        if (parts & HasError)
            w.string(row.error);
    }
    return out;
}

DataPacket DataPacket::fromBytes(const QByteArray &bytes)
{
    Reader r(bytes);
    // The signature is checked before any reading, so input that is not a packet gets its own
    // message and not a generic cut-short error.
    if (bytes.size() < qsizetype(sizeof Magic) ||
        std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        throw EDatabaseError(QStringLiteral("Malformed data packet: the bytes do not start with "
                                            "the packet signature \"QORP\""));
    r.take(sizeof Magic, "signature");
    const quint16 version = r.fixed<quint16>("version");
    // Version 0 and versions newer than DataPacket::Version are refused; older non-zero versions
    // are read with this same layout.
    if (version == 0 || version > Version)
        throw EDatabaseError(
            QStringLiteral("Data packet version %1 cannot be read: this program reads version %2")
                .arg(version)
                .arg(Version));
    DataPacket packet;
    const quint8 flags = r.u8("packet flags");
    if (flags & ~(EndOfDataFlag | RowLimitFlag))
        r.fail(QStringLiteral("unknown packet flags"));
    packet.endOfData = flags & EndOfDataFlag;
    packet.rowLimitReached = flags & RowLimitFlag;
    packet.fields = readFields(r, 0);
    const qsizetype fieldCount = packet.fields.size();
    // Each row needs at least its change byte, its parts byte and one tag byte per value, hence 2
    // + fieldCount per row.
    const quint32 rowCount = r.count(2 + fieldCount, "row count");
    packet.rows.reserve(rowCount);
    for (quint32 i = 0; i < rowCount; ++i) {
        PacketRow row;
        const quint8 change = r.u8("row change");
        // Change bytes above the value of RowChange::Deleted are refused.
        if (change > quint8(RowChange::Deleted))
            r.fail(QStringLiteral("unknown change kind %1 of row %2").arg(change).arg(i + 1));
        row.change = RowChange(change);
        const quint8 parts = r.u8("row parts");
        if (parts & ~(HasOriginal | HasChanged | HasError))
            r.fail(QStringLiteral("unknown parts of row %1").arg(i + 1));
        row.values.reserve(fieldCount);
        for (qsizetype c = 0; c < fieldCount; ++c)
            row.values.append(readValue(r));
        if (parts & HasOriginal) {
            row.original.reserve(fieldCount);
            for (qsizetype c = 0; c < fieldCount; ++c)
                row.original.append(readValue(r));
        }
        if (parts & HasChanged) {
            row.changed.reserve(fieldCount);
            for (qsizetype c = 0; c < fieldCount; c += 8) {
                const quint8 bits = r.u8("changed flags");
                // Bits of the last byte beyond the field count are ignored, so changed ends up
                // with exactly one flag per field.
                for (qsizetype b = 0; b < 8 && c + b < fieldCount; ++b)
                    row.changed.append(bits & (1u << b));
            }
        }
        if (parts & HasError)
            row.error = r.string("row error");
        packet.rows.append(std::move(row));
    }
    // Trailing bytes mean the row count or a length is wrong, so they are refused rather than
    // ignored.
    if (!r.atEnd())
        r.fail(QStringLiteral("%1 bytes after the last row").arg(r.remaining()));
    return packet;
}

// Returns the first field whose name matches without regard to case, or -1 when none does.
int DataPacket::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace qor
