#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qor::hostapp
{

class FormParams;

// What a program asks of a lookup window, read from its parameter block.
struct LookupRequest {
    QString windowName;       // "UWgoods", "UWcommon", ...
    QString tableName;        // TableName: the coded query's table
    QString seqId;            // SeqID: which query of that table
    QStringList paramValues;  // ParamValues, tab-terminated in the block
    QStringList returnFields; // ReturnFields, tab-terminated in the block
    bool multiSelect = false; // MultiSelected "True"
    QString powerKind;        // MPowerKind: the caller's rights string
    QString value;            // Value: the text the user had typed
};

LookupRequest lookupRequestFrom(const QString &windowName, const FormParams &params);

// The rows a lookup shows: column names and each row's texts in column order.
struct LookupTable {
    QStringList columns;
    QList<QStringList> rows;
};

// Runs the coded query behind a lookup; raises qor::Exception when it cannot.
using LookupSource = std::function<LookupTable(const LookupRequest &)>;

// The reply of a pick: rows separated by a carriage return, fields by a tab, in the order
// of the requested return fields (all columns when none were named). A return field the
// table lacks gives an empty piece, keeping the tab positions.
QString lookupReply(const LookupTable &table, const QList<int> &rows,
                    const QStringList &returnFields);

// The lookup windows the host answers with its lookup dialog.
bool isLookupWindow(const QString &windowName);
// The dialog's caption for a lookup window.
QString lookupCaption(const QString &windowName);

} // namespace qor::hostapp
