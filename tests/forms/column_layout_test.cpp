/*
 * Checks the per-user column layout store in several ways: the exact SQL text from qor::layout, a
 * save, load and delete round trip on SQLite and PostgreSQL, and cases for provider-hidden fields,
 * two grids, a layout table that does not exist and a refused reset. Each window is a TfrmLay01
 * whose addGrid builds its own K, A, B, C, D dataset and a grid that publishes only DataSource and
 * FixedCols. openForm sets the user through the metaphor. savedRows reads QORBCB directly, so
 * stored rows can be compared with what a reopened window shows. The round trip saves in the
 * column dialog's order: hidden names first, then shown names with the fixed count.
 */
#include "forms/column_layout.h"
#include "forms/frm_radical.h"
#include "hostapp/core/test_host.h"
#include "platform/core/components.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using qor::host::TestHost;

namespace
{

// The grid as the layout sees it: a data source and a fixed-column count.
class TurDBGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject *DataSource MEMBER dataSource)
    Q_PROPERTY(int FixedCols MEMBER fixedCols)
public:
    // Both members are exposed as Qt properties named DataSource and FixedCols; the tests read and
    // set fixedCols directly to see what a load wrote.
    QObject *dataSource = nullptr;
    int fixedCols = 0;
};

class TfrmLay01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;

    // A dataset K (key), A, B, C, D and a grid on it, both owned by the window.
    TurDBGrid *addGrid(const QString &name)
    {
        // Each call makes its own dataset and source, so two grids on one window share field names
        // but no Field objects, and a load must reach each one separately.
        auto *rows = new qor::ClientDataSet(this);
        for (const char *field : {"K", "A", "B", "C", "D"})
            rows->fieldDefs().add(QString::fromLatin1(field), qor::FieldType::String, 10);
        rows->createDataSet();
        // K is the key field: the round trip expects it never to be stored and always to come
        // first after a load.
        rows->fieldByName(QStringLiteral("K"))
            ->setProviderFlags(qor::ProviderFlags(qor::ProviderFlag::InKey) |
                               qor::ProviderFlag::InWhere | qor::ProviderFlag::InUpdate);
        auto *source = new qor::DataSource(this);
        source->setDataSet(rows);
        auto *grid = new TurDBGrid;
        grid->setParent(this);
        grid->setObjectName(name);
        grid->dataSource = source;
        qor::setOwner(grid, this);
        return grid;
    }
};

// The static_cast relies on dataSource being a qor::DataSource, which holds for every grid that
// addGrid builds.
qor::DataSet *dataSetOf(TurDBGrid *grid)
{
    return static_cast<qor::DataSource *>(grid->dataSource)->dataSet();
}

// The grid's columns: the visible fields in field order.
QStringList columnsOf(TurDBGrid *grid)
{
    // Field index order is what the layout changes, so a reorder shows up here as a new order, and
    // a hidden field drops out.
    QStringList names;
    qor::DataSet *rows = dataSetOf(grid);
    for (int i = 0; i < rows->fieldCount(); ++i)
        if (rows->field(i)->visible())
            names.append(rows->field(i)->fieldName());
    return names;
}

QString contextFor(const QString &user)
{
    return QStringLiteral("<QOR><UsrInfo ID=\"%1\"/><AppInfo Name=\"RVTPX42\" Caption=\"c\" "
                          "AppPower=\"TTTTTTTTTT\"/></QOR>")
        .arg(user);
}

std::unique_ptr<TfrmLay01> openForm(const QString &user)
{
    auto form = std::make_unique<TfrmLay01>(nullptr);
    form->SetMetaphor(contextFor(user));
    return form;
}

// Rows come back ordered by user, grid and field name, so the expectations do not depend on insert
// order; a failed query is recorded by EXPECT_TRUE and the list comes back empty.
QList<QStringList> savedRows(TestHost &host)
{
    QSqlQuery q(host.database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT BCB001, BCB003, BCB004, BCB005, BCB007, BCB008, "
                                      "BCB010 FROM QORBCB ORDER BY BCB001, BCB004, BCB003")));
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row.append(q.value(i).toString());
        rows.append(row);
    }
    return rows;
}

} // namespace

// The strings are compared exactly, spaces included; single quotes inside values are doubled, so
// O'Neil becomes 'O''Neil'.
TEST(ColumnLayoutSql, StatementsAreTheProductsWithQuotedValues)
{
    EXPECT_EQ(qor::layout::readSql(QStringLiteral("U1"), QStringLiteral("RVTPX42"),
                                   QStringLiteral("F"), QStringLiteral("gdMaster")),
              " Select * from QORBCB where BCB001='U1' and BCB002='RVTPX42' and BCB005='F' and "
              "BCB004= 'gdMaster' order by BCB007 ");
    // Without a grid the order still holds.
    EXPECT_EQ(qor::layout::readSql(QStringLiteral("O'Neil"), QStringLiteral("RVTPX42"),
                                   QStringLiteral("T"), QString()),
              " Select * from QORBCB where BCB001='O''Neil' and BCB002='RVTPX42' and BCB005='T' "
              "order by BCB007 ");
    // The quote in the grid name is doubled, so the whole text stays one literal after BCB004=.
    EXPECT_EQ(qor::layout::resetSql(QStringLiteral("U1"), QStringLiteral("P"),
                                    QStringLiteral("g'); drop table x; --")),
              "update QORBCB set BCB005='F',BCB007=-1,BCB008='F' where BCB001='U1'  and  "
              "BCB002='P'  and  BCB004='g''); drop table x; --' ");
    // With true, 3, true the output holds BCB005='F', BCB007='3' and BCB008='T'; the user fills
    // BCB901 and BCB903 on insert but only BCB903 on update.
    EXPECT_EQ(qor::layout::saveFieldSql(QStringLiteral("U1"), QStringLiteral("P"),
                                        QStringLiteral("A"), QStringLiteral("gd"), true, 3, true,
                                        QStringLiteral("APP")),
              "If not Exists(  Select * from QORBCB where BCB001='U1' and BCB002='P' and "
              "BCB003='A' and BCB004='gd' ) BEGIN    Insert into QORBCB   "
              "(BCB001,BCB002,BCB003,BCB004,BCB005,BCB007,BCB008,BCB010,BCB901,BCB903)  Values "
              "('U1','P','A','gd','F','3','T','APP','U1','U1') END ELSE  BEGIN    Update QORBCB "
              "set BCB005='F',BCB007='3',BCB008='T',BCB903='U1'   where BCB001='U1'     and "
              "BCB002='P'     and BCB003='A'     and BCB004='gd' END ");
    // A hidden column has no position and is never fixed.
    EXPECT_TRUE(qor::layout::saveFieldSql(QStringLiteral("U1"), QStringLiteral("P"),
                                          QStringLiteral("A"), QStringLiteral("gd"), false, 3, true,
                                          QStringLiteral("APP"))
                    .contains("BCB005='T',BCB007='-1',BCB008='F'"));
    // Only user, program and grid are matched, so every field row of that grid is deleted.
    EXPECT_EQ(
        qor::layout::deleteSql(QStringLiteral("U1"), QStringLiteral("P"), QStringLiteral("gd")),
        "delete from QORBCB  where BCB001='U1' and BCB002='P' and BCB004='gd' ");
}

class ColumnLayoutRoundTrip : public ::testing::TestWithParam<TestHost::Engine>
{
};

TEST_P(ColumnLayoutRoundTrip, ASavedLayoutComesBackPerUserProgramAndGrid)
{
    // The SQLite instance always runs; the PostgreSQL one is skipped when no server is available.
    if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
        GTEST_SKIP() << "no PostgreSQL server named by QOR_PG_HOST";
    TestHost host(GetParam());
    {
        // The window lives only in this block, so savedRows reads what reached the store and not
        // what the window still holds.
        auto form = openForm(QStringLiteral("U001"));
        TurDBGrid *grid = form->addGrid(QStringLiteral("gdMaster"));
        // What the column dialog does: hidden names first, then the shown ones in order.
        form->SaveColumnLayout(grid, {QStringLiteral("D")}, 0, false);
        form->SaveColumnLayout(
            grid, {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}, 1, true);
    }
    const QList<QStringList> rows = savedRows(host);
    // Four rows for five fields, since K has none. D is hidden (T, -1, F). C, A and B take
    // positions 1 to 3 in list order, and a fixed count of 1 marks only C.
    ASSERT_EQ(rows.size(), 4);
    // The key column K was not placed: the shown positions start after it.
    EXPECT_EQ(rows[0], (QStringList{"U001", "A", "gdMaster", "F", "2", "F", "RVTPX42"}));
    EXPECT_EQ(rows[1], (QStringList{"U001", "B", "gdMaster", "F", "3", "F", "RVTPX42"}));
    EXPECT_EQ(rows[2], (QStringList{"U001", "C", "gdMaster", "F", "1", "T", "RVTPX42"}));
    EXPECT_EQ(rows[3], (QStringList{"U001", "D", "gdMaster", "T", "-1", "F", "RVTPX42"}));

    // Closing and opening the window again gives the same columns.
    auto again = openForm(QStringLiteral("U001"));
    TurDBGrid *grid = again->addGrid(QStringLiteral("gdMaster"));
    // A null grid and the named grid give the same result: K first, then C, A, B, with one fixed
    // column.
    again->LoadColumnLayout(nullptr);
    EXPECT_EQ(columnsOf(grid), (QStringList{"K", "C", "A", "B"}));
    EXPECT_EQ(grid->fixedCols, 1);
    again->LoadColumnLayout(grid);
    EXPECT_EQ(columnsOf(grid), (QStringList{"K", "C", "A", "B"}));
    EXPECT_EQ(grid->fixedCols, 1);

    // Another user keeps the designed layout.
    auto other = openForm(QStringLiteral("U002"));
    TurDBGrid *otherGrid = other->addGrid(QStringLiteral("gdMaster"));
    other->LoadColumnLayout(nullptr);
    EXPECT_EQ(columnsOf(otherGrid), (QStringList{"K", "A", "B", "C", "D"}));
    EXPECT_EQ(otherGrid->fixedCols, 0);

    // Saving again replaces the rows rather than adding to them.
    again->SaveColumnLayout(grid, {QStringLiteral("B")}, 0, false);
    again->SaveColumnLayout(grid, {QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("C")},
                            0, true);
    // There are still four rows: the existing ones are updated in place, with B now hidden and D,
    // A, C shown.
    EXPECT_EQ(savedRows(host).size(), 4);
    auto third = openForm(QStringLiteral("U001"));
    TurDBGrid *thirdGrid = third->addGrid(QStringLiteral("gdMaster"));
    third->LoadColumnLayout(thirdGrid);
    EXPECT_EQ(columnsOf(thirdGrid), (QStringList{"K", "D", "A", "C"}));
    EXPECT_EQ(thirdGrid->fixedCols, 0);

    // Restoring the defaults removes the grid's rows.
    third->DeleteColumnLayout(QStringLiteral("gdMaster"));
    EXPECT_TRUE(savedRows(host).isEmpty());
}

// Gives the two instances the names SQLite and PostgreSQL in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, ColumnLayoutRoundTrip,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == TestHost::Engine::SQLite
                                        ? std::string("SQLite")
                                        : std::string("PostgreSQL");
                         });

TEST(ColumnLayout, AFieldHiddenByTheProviderStaysHiddenWhenListedAsShown)
{
    TestHost host;
    auto form = openForm(QStringLiteral("U001"));
    TurDBGrid *grid = form->addGrid(QStringLiteral("gdMaster"));
    // B is saved as shown before the provider hides it; the load must not bring it back.
    form->SaveColumnLayout(grid, {QStringLiteral("B"), QStringLiteral("A")}, 0, true);
    qor::Field *b = dataSetOf(grid)->fieldByName(QStringLiteral("B"));
    b->setProviderFlags(qor::ProviderFlag::Hidden);
    b->setVisible(false);
    form->LoadColumnLayout(nullptr);
    EXPECT_FALSE(b->visible());
    EXPECT_TRUE(dataSetOf(grid)->fieldByName(QStringLiteral("A"))->visible());
}

TEST(ColumnLayout, TwoGridsWithTheSameFieldsBothReceiveTheLayoutWhenTheWindowOpens)
{
    TestHost host;
    {
        auto form = openForm(QStringLiteral("U001"));
        TurDBGrid *grid = form->addGrid(QStringLiteral("gdMaster"));
        form->SaveColumnLayout(grid, {QStringLiteral("A")}, 0, false);
        form->SaveColumnLayout(grid, {QStringLiteral("D"), QStringLiteral("C")}, 1, true);
    }
    auto form = openForm(QStringLiteral("U001"));
    TurDBGrid *first = form->addGrid(QStringLiteral("gdMaster"));
    // gdOther has nothing saved but holds the same field names as gdMaster, and the test expects
    // it to take gdMaster's layout on a window-wide load.
    TurDBGrid *second = form->addGrid(QStringLiteral("gdOther"));
    form->LoadColumnLayout(nullptr);
    for (TurDBGrid *grid : {first, second}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // A was hidden and D, C were shown; B, never listed, is expected after them, giving K, D,
        // C, B.
        EXPECT_EQ(columnsOf(grid), (QStringList{"K", "D", "C", "B"}));
        EXPECT_EQ(grid->fixedCols, 1);
    }
    // Loading one grid leaves the other grid's fixed count alone.
    second->fixedCols = 3;
    form->LoadColumnLayout(first);
    EXPECT_EQ(first->fixedCols, 1);
    EXPECT_EQ(second->fixedCols, 3);
}

TEST(ColumnLayout, AMarkerOrEmptyAnswerToTheTableCheckMeansNoLayoutTable)
{
    TestHost host;
    // A query on a table that does not exist gives the host's marker reply; the marker and an
    // empty string are then replayed as the answer to every request.
    const QString marker = host.core().querySql(QStringLiteral("SELECT * FROM NOSUCHTABLE"), -1);
    ASSERT_TRUE(marker.contains("TABLE NO EXIST"));
    for (const QString &answer : {marker, QString()}) {
        QStringList requests;
        // Each request is recorded and answered the same way, so the table check sees only the
        // marker or nothing.
        host.setOnLoadData([&](QObject *, int, const QString &request, QString &reply) {
            requests.append(request);
            reply = answer;
        });
        auto form = openForm(QStringLiteral("U001"));
        TurDBGrid *grid = form->addGrid(QStringLiteral("gdMaster"));
        EXPECT_TRUE(
            form->ReadColumnLayout(QStringLiteral("gdMaster"), QStringLiteral("F")).isEmpty());
        form->SaveColumnLayout(grid, {QStringLiteral("A")}, 0, true);
        form->LoadColumnLayout(grid);
        // Only existence checks went out; nothing was read or written.
        for (const QString &request : requests)
            EXPECT_TRUE(request.contains("sysobjects")) << request.toStdString();
        // Neither the save nor the load changed the dataset, so the designed order stays.
        EXPECT_EQ(columnsOf(grid), (QStringList{"K", "A", "B", "C", "D"}));
    }
}

TEST(ColumnLayout, AResetTheHostDoesNotConfirmStopsTheSave)
{
    TestHost host;
    QStringList requests;
    // The host's own handler is kept, so every request except the reset still reaches the
    // database.
    const TLoadDataEvent real = host.core().loadDataEvent();
    host.setOnLoadData([&](QObject *sender, int kind, const QString &request, QString &reply) {
        requests.append(request);
        if (request.contains("update QORBCB set BCB005='F'"))
            reply = QStringLiteral("FALSE");
        else
            real(sender, kind, request, reply);
    });
    auto form = openForm(QStringLiteral("U001"));
    TurDBGrid *grid = form->addGrid(QStringLiteral("gdMaster"));
    form->SaveColumnLayout(grid, {QStringLiteral("A")}, 0, false);
    // Only two requests went out and no row was stored, so no per-field statement followed the
    // refused reset.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(savedRows(host).isEmpty());
}

#include "column_layout_test.moc"
