#pragma once

#include "platform/core/method_ref.h"
#include "platform/data/field_types.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <array>

namespace qor
{
class DataSet;
class Field;
class ClientDataSet;
class ServerConnection;
} // namespace qor

// The 13 dataset events, saved by name in this fixed order.
inline constexpr std::array<const char *, 13> DataSetEventNames = {
    "AfterScroll",  "AfterEdit",    "AfterInsert",  "AfterOpen",  "AfterPost",
    "AfterDelete",  "BeforeEdit",   "BeforeInsert", "BeforeOpen", "BeforePost",
    "BeforeDelete", "OnCalcFields", "OnNewRecord"};
using TSavedDataSetEvents = std::array<qor::MethodRef, 13>;

// Disables the dataset's controls, saves its 13 events and empties them.
void SuspendDataSetEvents(qor::DataSet *dataSet, TSavedDataSetEvents &saved);
// Puts the 13 events back, then enables the controls.
void RestoreDataSetEvents(qor::DataSet *dataSet, const TSavedDataSetEvents &saved);

// Assigns a value, optionally without the field's validation, lifting read-only for the
// moment; numbers with an edit format are rounded half away to its decimals. Text for a
// number field converts as the field converts it: EConvertError when it is not a number
// (with or without an edit format), null when it is empty. Otherwise true.
bool AssignFieldValue(const QVariant &value, qor::Field *field, bool detach);
// Copies one field's value (nested datasets row by row). A null destination copies nothing.
bool CopyFieldValue(qor::Field *source, qor::Field *destination);
// Replaces every row of the destination with copies of the source's rows.
void ReplaceAllRows(qor::DataSet *destination, qor::DataSet *source);
// Copies the source's current record over the destination's current record, or appends it
// when the destination is empty or forceAppend is set. Returns whether the post completed.
bool CopyRecord(qor::DataSet *source, qor::DataSet *destination, bool suspend, bool forceAppend);
bool AppendRecord(qor::DataSet *source, qor::DataSet *destination, bool suspend);

// The column of the first key-map row (field name, SQL column expression) whose field name
// equals the name, ignoring case; an invalid QVariant when there is none.
QVariant PairLookup(const QString &name, const QVariant &keyMap);
// The condition on the dataset's key fields, in the server's column names, for re-reading
// the current record.
QString KeyWhereClause(qor::DataSet *dataSet, const QVariant &keyMap);

// Gives the null data fields of a record being edited or inserted their non-null defaults.
void InitNewRecordDefaults(qor::DataSet *dataSet);
// The first modifiable data field carrying the flag whose text is blank; null when none.
qor::Field *FirstBlankFlaggedField(qor::DataSet *dataSet, qor::ProviderFlag flag);
// The first modifiable field, named in the list by component name (dataset name followed by
// field name), whose text is blank; null when none.
qor::Field *FirstBlankListedField(qor::DataSet *dataSet, const QStringList &componentNames);
// Shows or hides the audit fields (names ending in a number above 900), nested ones too.
void ShowAuditFields(qor::DataSet *dataSet, bool visible);

// Reads the first item of a sort text ("A DESC, B") and turns the text into a field list.
void ParseSortSpec(QString &sortText, QString &firstField, bool &ascending);
// Orders a client dataset by a sort text; the first item's direction applies to all fields.
void ApplySortSpec(qor::ClientDataSet *dataSet, const QString &sortText);

// Opens a connection to an application server on this machine, owned by the owner.
qor::ServerConnection *OpenServerConnection(QObject *owner, const QString &serverName,
                                            const QString &computerName);
