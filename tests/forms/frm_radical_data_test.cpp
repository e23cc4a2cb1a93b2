/*
 * Checks that TdmRadical::AttachDataSource ties a form's data source to the module's master client
 * data set and colours the data-aware edits bound to it by role. The test builds a three-field
 * master, gives JDF001 the InKey provider flag and names JDF002 in RequiredFields, leaves JDF003
 * plain, then compares each edit's published Color property with the scheme's colours.
 */
#include "controls/color_scheme.h"
#include "data/dm_radical.h"
#include "forms/frm_radical.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{

// A data-aware edit as the framework's labelled edits publish it.
class TurDBEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(QObject *DataSource MEMBER dataSource)
    Q_PROPERTY(QString DataField MEMBER dataField)
public:
    QColor color;
    QObject *dataSource = nullptr;
    QString dataField;
};

class TfrmCol01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
    TurDBEdit *edit(const QString &field)
    {
        // Each edit is parented to the form and also registered with qor::setOwner, and carries
        // its field name in dataField, which is published as DataField for the colouring to read.
        auto *e = new TurDBEdit;
        e->setParent(this);
        e->setObjectName(QStringLiteral("ed") + field);
        e->dataField = field;
        qor::setOwner(e, this);
        return e;
    }
};

} // namespace

// Attaching the window's data source to its data module colours the controls bound to it:
// key fields and the module's required fields in the scheme's colours.
TEST(FrmRadicalData, AttachingTheDataSourceColoursKeyAndRequiredControls)
{
    qor::resetColorScheme();
    TfrmCol01 form;
    auto *module = new TdmRadical(&form);
    qor::ClientDataSet *master = module->cdsMaster();
    master->fieldDefs().add(QStringLiteral("JDF001"), qor::FieldType::String, 5);
    master->fieldDefs().add(QStringLiteral("JDF002"), qor::FieldType::String, 20);
    master->fieldDefs().add(QStringLiteral("JDF003"), qor::FieldType::String, 20);
    // The data set is created only after all three field definitions are added, since fieldByName
    // below needs the created JDF001 field.
    master->createDataSet();
    master->fieldByName(QStringLiteral("JDF001"))
        ->setProviderFlags(qor::ProviderFlags(qor::ProviderFlag::InKey) |
                           qor::ProviderFlag::InWhere | qor::ProviderFlag::InUpdate);
    // The entry is written as cdsMaster followed by the field name, not as the bare JDF002.
    module->RequiredFields = {QStringLiteral("cdsMasterJDF002")};

    auto *source = new qor::DataSource(&form);
    source->setObjectName(QStringLiteral("dsMaster"));
    TurDBEdit *key = form.edit(QStringLiteral("JDF001"));
    TurDBEdit *required = form.edit(QStringLiteral("JDF002"));
    TurDBEdit *other = form.edit(QStringLiteral("JDF003"));
    for (TurDBEdit *e : {key, required, other})
        e->dataSource = source;

    module->AttachDataSource(source);

    EXPECT_EQ(source->dataSet(), master);
    EXPECT_EQ(key->color, qor::schemeColor(QStringLiteral("KeyFieldColor")));
    EXPECT_EQ(required->color, qor::schemeColor(QStringLiteral("RequireFieldColor")));
    // JDF003 is neither key nor required, so its colour must match neither role colour.
    EXPECT_NE(other->color, key->color);
    EXPECT_NE(other->color, required->color);
    // Resets the shared application's exception handler so later tests do not inherit one.
    qor::Application::instance()->setExceptionHandler({});
}

#include "frm_radical_data_test.moc"
