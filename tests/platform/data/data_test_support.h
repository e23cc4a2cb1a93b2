#pragma once

#include "platform/data/client_data_set.h"
#include "platform/data/field.h"

#include <QStringList>
#include <memory>

namespace qor::test
{

// A client dataset with fields CODE (String 10), NAME (String 20), QTY (Integer) and
// AMOUNT (BCD 13,4), opened empty.
inline std::unique_ptr<ClientDataSet> makeItems(const QString &name = QStringLiteral("cdsItems"))
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName(name);
    ds->fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 10);
    ds->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    ds->fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
    auto &amount = ds->fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::BCD);
    amount.precision = 13;
    amount.scale = 4;
    ds->createDataSet();
    return ds;
}

inline void addItem(DataSet &ds, const QString &code, const QString &name, int qty = 0)
{
    ds.append();
    ds.fieldByName(QStringLiteral("CODE"))->setAsString(code);
    ds.fieldByName(QStringLiteral("NAME"))->setAsString(name);
    ds.fieldByName(QStringLiteral("QTY"))->setAsInteger(qty);
    ds.post();
}

// The values of one field over all records, in the dataset's current order.
inline QStringList column(DataSet &ds, const QString &field)
{
    QStringList values;
    Field *f = ds.fieldByName(field);
    for (int i = 0; i < ds.recordCount(); ++i)
        values.append(ds.textAt(i, f, false));
    return values;
}

} // namespace qor::test
