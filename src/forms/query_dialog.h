#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qor
{
class DataSet;
}

// What the single-table window needs of its query-by-example dialog. The dialog is created
// on the first Find (through TfrmSingle::CreateQueryDialog) and kept for the window's life;
// the window owns it through this interface, so an implementation must not also be freed
// by a Qt parent.
class TQueryDialog
{
public:
    virtual ~TQueryDialog() = default;

    // Binds the dialog to the master rows, the data module's field table and the detail
    // rows (none for a single table).
    virtual void Setup(qor::DataSet *master, const QVariant &fieldTable, qor::DataSet *detail) = 0;
    // The ";"-separated field names listed when the dialog is first shown.
    virtual void AddFieldRows(const QString &fieldNames) = 0;
    virtual void SetDefaultSort(const QString &firstField, const QString &secondField,
                                bool ascending) = 0;
    // Shows the dialog modally; true when the user accepted it.
    virtual bool ShowModal() = 0;

    // The accepted query.
    virtual QString MasterCondition() const = 0;
    virtual QString DetailCondition() const = 0;
    virtual QString OrderByText() const = 0;
    virtual qint32 RecordLimit() const = 0;
};
