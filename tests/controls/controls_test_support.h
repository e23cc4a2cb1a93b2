#pragma once

#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QTest>
#include <QWidget>
#include <memory>

namespace qor::test
{

// A shown window to put controls on, with "細明體" 12 px as the forms use it.
inline std::unique_ptr<QWidget> makePanel()
{
    auto panel = std::make_unique<QWidget>();
    QFont font(QStringLiteral("細明體"));
    font.setPixelSize(12);
    panel->setFont(font);
    panel->resize(480, 320);
    panel->show();
    (void)QTest::qWaitForWindowExposed(panel.get());
    return panel;
}

// A dataset with CODE (String 6), NAME (String 20), QTY (Integer) and one record
// ("A01", "螺絲", 5), and a data source on it.
struct AccountData {
    AccountData()
    {
        dataSet.fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 6);
        dataSet.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
        dataSet.fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
        dataSet.createDataSet();
        dataSet.append();
        field("CODE")->setAsString(QStringLiteral("A01"));
        field("NAME")->setAsString(QStringLiteral("螺絲"));
        field("QTY")->setAsInteger(5);
        dataSet.post();
        source.setDataSet(&dataSet);
    }
    Field *field(const char *name) { return dataSet.fieldByName(QString::fromLatin1(name)); }

    ClientDataSet dataSet;
    DataSource source;
};

} // namespace qor::test
