#pragma once

#include "platform/recordset/recordset.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace qor
{

// One row as the recordset keeps it: current values and, for a changed or deleted row,
// the values it had when loaded.
struct RecordsetRow {
    qint64 id = 0;
    RowStatus status = RowStatus::Unchanged;
    QVariantList values;
    QVariantList original; // Modified and Deleted rows
};

// Columns and rows, in row order, as the persisted text holds them.
struct RecordsetContent {
    QList<RecordsetColumn> columns;
    std::vector<std::shared_ptr<RecordsetRow>> rows;
};

// The persisted text, read and written (recordset_xml_reader.cpp, recordset_xml_writer.cpp).
// The reader raises EDatabaseError with the line and column of what is wrong.
RecordsetContent readRecordsetXml(const QByteArray &utf8);
QByteArray writeRecordsetXml(const RecordsetContent &content);

} // namespace qor

namespace qor::rowset
{

// The namespaces of the persisted text; prefixes are free, these URIs are not.
inline const QString SchemaNs = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
inline const QString DataTypeNs = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
inline const QString RowsetNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
inline const QString RowNs = QStringLiteral("#RowsetSchema");

} // namespace qor::rowset
