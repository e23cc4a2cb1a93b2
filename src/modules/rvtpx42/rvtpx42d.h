#pragma once

#include "data/dm_radical.h"

#include <QStringList>

namespace qor
{
class Field;
}

// The data module of 進口常用分錄: the entry-settings table NWFJDF with the names of its
// eleven accounts joined from the account master VMKNDA.
//
// Construction sets the project definition and creates the persistent fields in table
// order (cdsMaster + field name); the account fields JDF002 … JDF012 are validated by
// cdsMasterJDF002Validate. The audit columns 901 … 904 are stamped by the base module;
// JDF902 (creation time) is never written by the client — the database fills it at insert.
class TdmRvtpx42 : public TdmRadical
{
    Q_OBJECT
public:
    explicit TdmRvtpx42(QObject *owner);

    // The project definition handed to the application server, one text line per entry.
    static QStringList ProjectDefinition();

    // Validation of one account field F (JDF002 … JDF012), run with F's new value:
    // - an empty code clears the name column F + "C";
    // - a code being edited is looked up in VMKNDA (coded query "001"); one that does not
    //   exist shows message "310051005" with the code and is refused (silent abort, so the
    //   field keeps its previous value); one that exists puts its name into F + "C".
    void cdsMasterJDF002Validate(qor::Field *sender);

    // The server's rows, as the base module fetches them. The snapshot through which changes
    // are applied takes the creation time's "where only" flag of this module's field, so an
    // insert leaves JDF902 to the database's default instead of writing an empty text.
    void FetchData(qor::ClientDataSet *dataSet, const QString &where, qint32 maxRows,
                   const QString &orderBy) override;
};
