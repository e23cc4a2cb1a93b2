// The saved layout on the real grid: the columns a user sees after reopening the window.
#include "controls/ur_db_grid.h"
#include "forms/frm_radical.h"
#include "hostapp/core/test_host.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QTest>
#include <gtest/gtest.h>

using qor::host::TestHost;

namespace
{

// A window holding a real TurDBGrid named gdMaster over a five-field dataset, so the layout is
// checked through the grid's own columns rather than through field flags alone.
class TfrmLay02 : public TfrmRadical
{
    Q_OBJECT
public:
    explicit TfrmLay02(const QString &user) : TfrmRadical(nullptr)
    {
        // Only the UsrInfo ID changes between windows, and the stored layout is kept per user,
        // which is why U002 later sees the designed columns.
        SetMetaphor(QStringLiteral("<QOR><UsrInfo ID=\"%1\"/><AppInfo Name=\"RVTPX42\" "
                                   "Caption=\"c\" AppPower=\"TTTTTTTTTT\"/></QOR>")
                        .arg(user));
        rows = new qor::ClientDataSet(this);
        for (const char *field : {"JDF001", "JDF002", "JDF003", "JDF009", "JDF010"})
            rows->fieldDefs().add(QString::fromLatin1(field), qor::FieldType::String, 10);
        rows->createDataSet();
        rows->fieldByName(QStringLiteral("JDF001"))
            ->setProviderFlags(qor::ProviderFlags(qor::ProviderFlag::InKey) |
                               qor::ProviderFlag::InWhere | qor::ProviderFlag::InUpdate);
        rows->append();
        rows->fieldByName(QStringLiteral("JDF001"))->setAsString(QStringLiteral("A01"));
        rows->post();
        source = new qor::DataSource(this);
        source->setDataSet(rows);
        grid = new TurDBGrid(this);
        grid->setObjectName(QStringLiteral("gdMaster"));
        grid->setDataSourceObject(source);
        grid->resize(500, 200);
    }
    // The titles the user sees, left to right.
    QStringList columns() const
    {
        QStringList names;
        // Columns whose columnField is null are skipped, so the list holds field names only, in
        // the model's left-to-right order.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (const qor::Field *field = grid->columnField(c))
                names.append(field->fieldName());
        return names;
    }
    qor::ClientDataSet *rows = nullptr;
    qor::DataSource *source = nullptr;
    TurDBGrid *grid = nullptr;
};

} // namespace

TEST(ColumnLayoutOnTheGrid, HiddenReorderedAndFixedColumnsSurviveReopening)
{
    TestHost host;
    {
        TfrmLay02 form(QStringLiteral("U001"));
        ASSERT_EQ(form.columns(), (QStringList{"JDF001", "JDF002", "JDF003", "JDF009", "JDF010"}));
        // The two calls follow the column dialog: first the hidden names with fixed count 0 and
        // false, then the shown names in order with fixed count 2 and true. JDF003 is expected to
        // be gone and the rest to appear in the given order.
        form.SaveColumnLayout(form.grid, {QStringLiteral("JDF003")}, 0, false);
        form.SaveColumnLayout(form.grid,
                              {QStringLiteral("JDF001"), QStringLiteral("JDF010"),
                               QStringLiteral("JDF002"), QStringLiteral("JDF009")},
                              2, true);
        form.LoadColumnLayout(form.grid);
        EXPECT_EQ(form.columns(), (QStringList{"JDF001", "JDF010", "JDF002", "JDF009"}));
        EXPECT_EQ(form.grid->fixedCols(), 2);
    }
    // The first window was destroyed at the closing brace, so this one can get the order and the
    // two fixed columns back only from the host's store, here with a null grid argument.
    TfrmLay02 reopened(QStringLiteral("U001"));
    reopened.show();
    reopened.LoadColumnLayout(nullptr);
    EXPECT_EQ(reopened.columns(), (QStringList{"JDF001", "JDF010", "JDF002", "JDF009"}));
    EXPECT_EQ(reopened.grid->fixedCols(), 2);

    // U002 saved nothing, so the five designed columns and zero fixed columns stay.
    TfrmLay02 otherUser(QStringLiteral("U002"));
    otherUser.LoadColumnLayout(nullptr);
    EXPECT_EQ(otherUser.columns(), (QStringList{"JDF001", "JDF002", "JDF003", "JDF009", "JDF010"}));
    EXPECT_EQ(otherUser.grid->fixedCols(), 0);
}

#include "column_layout_grid_test.moc"
