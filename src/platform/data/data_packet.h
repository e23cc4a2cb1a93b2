#pragma once

#include "platform/data/field_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qor
{

// How a row of a change packet differs from what the server sent.
enum class RowChange { None, Inserted, Modified, Deleted };

struct PacketRow {
    RowChange change = RowChange::None;
    QVariantList values;   // one per field, in field order; QVariant() is Null
    QVariantList original; // Modified/Deleted rows: the values as read from the server
    QList<bool> changed;   // Modified rows: which fields the client changed
    QString error;         // error packets: why the server refused the row

    bool operator==(const PacketRow &) const = default;
};

// What travels between a client dataset and a provider: field definitions and rows (data
// packets), the rows a client changed with their original values (change packets), or the
// rows a server refused with their reasons (error packets). The byte form is described in
// docs/formats/data-packet.md.
//
// Value types: the string family, Memo and WideMemo travel as QString; SmallInt, Integer,
// Word and AutoInc as int; LargeInt as qlonglong; Boolean as bool; Float and Currency as
// double; BCD and FMTBcd as QString with the exact decimal text ("1234.5000"); Date as
// QDate; Time as QTime; DateTime and TimeStamp as QDateTime; Blob and Graphic as
// QByteArray; a nested DataSet as QByteArray holding the nested packet's bytes.
struct DataPacket {
    static constexpr int Version = 1;

    QList<FieldDefinition> fields;
    QList<PacketRow> rows;
    bool endOfData = true; // false when the server holds further rows of the request
    // The request's row limit (MaxRows) held back further rows. The rows are the whole
    // answer: a client never fetches past the limit, whatever endOfData says.
    bool rowLimitReached = false;

    // Raises qor::EDatabaseError when a row's lists do not match the fields or a value has
    // a type that cannot travel.
    QByteArray toBytes() const;
    // Raises qor::EDatabaseError naming what is wrong when the bytes are not a packet this
    // version can read.
    static DataPacket fromBytes(const QByteArray &bytes);

    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
};

// Writes a data packet's bytes row by row, for a server reading rows from a query: the rows
// are never held as a whole, and the bytes are those DataPacket::toBytes gives for the same
// fields and rows. Rows are plain data rows (no change, originals or error).
class DataPacketWriter
{
public:
    explicit DataPacketWriter(QList<FieldDefinition> fields);

    // Raises EDatabaseError when the values do not match the fields or one cannot travel;
    // the row is then not written.
    void appendRow(const QVariantList &values);
    qsizetype rowCount() const { return m_rows; }
    const QList<FieldDefinition> &fields() const { return m_fields; }
    // The packet's bytes; the writer is empty afterwards.
    QByteArray finish(bool endOfData, bool rowLimitReached = false);

private:
    QList<FieldDefinition> m_fields;
    QByteArray m_out;
    qsizetype m_countAt = 0; // where the row count goes
    qsizetype m_rows = 0;
};

} // namespace qor
