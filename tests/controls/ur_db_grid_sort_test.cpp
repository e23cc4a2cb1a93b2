/*
 * Checks how TurDBGrid reads and changes the sort of its data set. ClientSortField and
 * ClientSortAscending read a ClientDataSet's IndexFieldNames or IndexName. AdoSortField and
 * AdoSortAscending parse a RecordsetDataSet's Sort text. Title clicks, routed through SortByTitle,
 * switch between ascending and descending and show the matching title image. The events are bound
 * as in the paint tests, and clickTitle presses 4 px into a header section at half its height.
 */
#include "controls/ur_db_grid.h"
#include "platform/recordset/recordset.h"
#include "platform/recordset/recordset_data_set.h"
#include "ur_db_grid_test_support.h"

#include <QHeaderView>
#include <gtest/gtest.h>

using namespace qor;
using Fixture = test::GridFixture<TurDBGrid>;

namespace
{

// Binds the grid's events the way the browse form does.
void bindLikeTheBrowseForm(TurDBGrid &grid)
{
    grid.setTitleButtons(true);
    grid.setOnCalcCellColors(
        [&grid](QObject *, Field *field, GridDrawState state, bool, GridFont &font, QBrush &brush) {
            grid.CalcCellColors(field, state, font, brush, true, true);
        });
    grid.setOnCalcTitleAttributes(
        [&grid](QObject *, const QString &name, GridFont &, QBrush &brush, Qt::Alignment &) {
            grid.CalcTitleAttributes(brush, name);
        });
    grid.setOnCalcTitleImage([&grid](QObject *, Field *field, TitleImageAttributes &a) {
        grid.CalcTitleImage(field, a);
    });
    grid.setOnTitleButtonClick([&grid](QObject *, const QString &name) { grid.SortByTitle(name); });
}

void clickTitle(TurDBGrid &grid, int column)
{
    QHeaderView *header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
}

} // namespace

// When indexName is not empty the named index is selected; otherwise indexFieldNames is set.
struct ClientSortCase {
    const char *name;
    const char *indexFieldNames;
    const char *indexName;
    bool descendingIndex;
    const char *field;
    bool ascending;
};

// Cases print as their names in test output.
inline void PrintTo(const ClientSortCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClientSortState : public ::testing::TestWithParam<ClientSortCase>
{
};

TEST_P(ClientSortState, ReadsFieldAndDirectionFromTheDataSet)
{
    const ClientSortCase &c = GetParam();
    auto ds = test::makeOrders(3);
    ds->indexDefs().add("byName", "NAME",
                        c.descendingIndex ? IndexOptions(IndexOption::Descending) : IndexOptions());
    // This index is named like a field list and is descending. Selected by name, it reports its
    // first field, NAME, and a descending direction.
    ds->indexDefs().add("NAME;QTY", "NAME;QTY", IndexOption::Descending);
    if (*c.indexName)
        ds->setIndexName(QString::fromLatin1(c.indexName));
    else
        ds->setIndexFieldNames(QString::fromLatin1(c.indexFieldNames));
    EXPECT_EQ(TurDBGrid::ClientSortField(ds.get()), QString::fromLatin1(c.field));
    EXPECT_EQ(TurDBGrid::ClientSortAscending(ds.get()), c.ascending);
}

// With no sort, the field is empty and the direction ascending. With field names, the first field
// counts and blanks before the ';' are trimmed. With a plain index, the index name itself is
// reported and its Descending option sets the direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSortState,
    ::testing::Values(ClientSortCase{"None", "", "", false, "", true},
                      ClientSortCase{"OneField", "QTY", "", false, "QTY", true},
                      ClientSortCase{"TwoFields", "NAME;QTY", "", false, "NAME", true},
                      ClientSortCase{"BlankBeforeSemicolon", "NAME ; QTY", "", false, "NAME", true},
                      ClientSortCase{"AscendingIndex", "", "byName", false, "byName", true},
                      ClientSortCase{"DescendingIndex", "", "byName", true, "byName", false},
                      ClientSortCase{"IndexNameWithSemicolon", "", "NAME;QTY", false, "NAME",
                                     false}),
    [](const auto &info) { return std::string(info.param.name); });

struct AdoSortCase {
    const char *name;
    const char *sort;
    const char *field;
    bool ascending;
};

// Cases print as their names in test output.
inline void PrintTo(const AdoSortCase &c, std::ostream *os)
{
    *os << c.name;
}

class AdoSortState : public ::testing::TestWithParam<AdoSortCase>
{
};

namespace
{

// Rows go in out of order (C3, C1, C2 with QTY 30, 10, 20), so any sort on QTY visibly reorders
// them.
std::unique_ptr<RecordsetDataSet> makeRecordsetOrders()
{
    Recordset rs;
    RecordsetColumn code;
    code.name = "CODE";
    code.size = 6;
    rs.addColumn(code);
    RecordsetColumn qty;
    qty.name = "QTY";
    qty.type = FieldType::Integer;
    rs.addColumn(qty);
    for (int i : {3, 1, 2})
        rs.appendRow({QStringLiteral("C%1").arg(i), i * 10});
    auto ds = std::make_unique<RecordsetDataSet>();
    ds->openRecordset(std::move(rs));
    return ds;
}

} // namespace

TEST_P(AdoSortState, ReadsFieldAndDirectionFromTheSortText)
{
    const AdoSortCase &c = GetParam();
    auto ds = makeRecordsetOrders();
    ds->setSort(QString::fromLatin1(c.sort));
    EXPECT_EQ(TurDBGrid::AdoSortField(ds.get()), QString::fromLatin1(c.field));
    EXPECT_EQ(TurDBGrid::AdoSortAscending(ds.get()), c.ascending);
}

// Only the first comma-separated item counts. ASC or no word means ascending, and DESC in either
// case means descending.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdoSortState,
    ::testing::Values(AdoSortCase{"Empty", "", "", true},
                      AdoSortCase{"NameOnly", "QTY", "QTY", true},
                      AdoSortCase{"Asc", "QTY ASC", "QTY", true},
                      AdoSortCase{"Desc", "QTY DESC", "QTY", false},
                      AdoSortCase{"DescLowerCase", "QTY desc", "QTY", false},
                      AdoSortCase{"SeveralItems", "CODE DESC, QTY ASC", "CODE", false},
                      AdoSortCase{"SecondItemIgnored", "CODE, QTY DESC", "CODE", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TurDBGridSort, ThreeClicksOnAClientTitleGoAscendingDescendingAscending)
{
    Fixture f(5);
    bindLikeTheBrowseForm(*f.grid);
    // A spare index definition is added so the second click can be seen dropping it.
    f.data->indexDefs().add("old", "CODE");
    const QStringList up{"C0001", "C0002", "C0003", "C0004", "C0005"};
    const QStringList down{"C0005", "C0004", "C0003", "C0002", "C0001"};
    // The first click sorts by the field name QTY with image 1. The second switches to a
    // descending index named QTY with image 0. The third returns to the field name.
    clickTitle(*f.grid, 2); // QTY
    EXPECT_EQ(f.data->indexFieldNames(), "QTY");
    EXPECT_EQ(f.grid->titleImageIndex(2), 1);
    EXPECT_EQ(f.grid->titleImageIndex(1), -1);
    EXPECT_EQ(test::columnOf(*f.data, "CODE"), up);
    clickTitle(*f.grid, 2);
    EXPECT_EQ(f.data->indexName(), "QTY");
    EXPECT_EQ(f.data->indexDefs().count(), 1); // the other definitions were dropped
    EXPECT_EQ(f.grid->titleImageIndex(2), 0);
    EXPECT_EQ(test::columnOf(*f.data, "CODE"), down);
    clickTitle(*f.grid, 2);
    EXPECT_EQ(f.data->indexFieldNames(), "QTY");
    EXPECT_EQ(f.grid->titleImageIndex(2), 1);
    EXPECT_EQ(test::columnOf(*f.data, "CODE"), up);
    // Another title sorts that column ascending.
    clickTitle(*f.grid, 1);
    EXPECT_EQ(f.data->indexFieldNames(), "NAME");
    EXPECT_EQ(f.grid->titleImageIndex(1), 1);
    EXPECT_EQ(f.grid->titleImageIndex(2), -1);
}

TEST(TurDBGridSort, CalculatedColumnDoesNotSort)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->fieldDefs().add("QTY", FieldType::Integer);
    // LABEL is a calculated field, so only the data field QTY may become the sort. An unknown name
    // also leaves the sort empty.
    Field *qty = createField(FieldType::Integer, ds.get());
    qty->setFieldName("QTY");
    qty->setDataSet(ds.get());
    Field *calc = createField(FieldType::Integer, ds.get());
    calc->setFieldName("LABEL");
    calc->setFieldKind(FieldKind::Calculated);
    calc->setDataSet(ds.get());
    ds->createDataSet();
    TurDBGrid::SortClientDataSet(ds.get(), "LABEL");
    EXPECT_EQ(ds->indexFieldNames(), "");
    TurDBGrid::SortClientDataSet(ds.get(), "NOSUCH");
    EXPECT_EQ(ds->indexFieldNames(), "");
    TurDBGrid::SortClientDataSet(ds.get(), "QTY");
    EXPECT_EQ(ds->indexFieldNames(), "QTY");
}

TEST(TurDBGridSort, AdoTitleClicksSetTheSortText)
{
    auto ds = makeRecordsetOrders();
    DataSource source;
    source.setDataSet(ds.get());
    TurDBGrid grid;
    grid.setDataSource(&source);
    bindLikeTheBrowseForm(grid);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Before any click, no title shows a sort image.
    EXPECT_EQ(grid.titleImageIndex(1), -1);
    clickTitle(grid, 1);
    // For a recordset the click writes the Sort text "QTY ASC", and the rows reorder by QTY to C1,
    // C2, C3.
    EXPECT_EQ(ds->sort(), "QTY ASC");
    EXPECT_EQ(grid.titleImageIndex(1), 1);
    EXPECT_EQ(test::columnOf(*ds, "CODE"), (QStringList{"C1", "C2", "C3"}));
    clickTitle(grid, 1);
    EXPECT_EQ(ds->sort(), "QTY DESC");
    EXPECT_EQ(grid.titleImageIndex(1), 0);
    EXPECT_EQ(test::columnOf(*ds, "CODE"), (QStringList{"C3", "C2", "C1"}));
    // A click on another column starts that column ascending.
    clickTitle(grid, 0);
    EXPECT_EQ(ds->sort(), "CODE ASC");
}

TEST(TurDBGridSort, OtherDataSetsAreNotSorted)
{
    DataSet plain;
    plain.fieldDefs().add("A", FieldType::Integer);
    DataSource source;
    source.setDataSet(&plain);
    TurDBGrid grid;
    grid.setDataSource(&source);
    // A plain DataSet is neither a ClientDataSet nor a RecordsetDataSet, and SortByTitle must
    // return on it without throwing.
    EXPECT_NO_THROW(grid.SortByTitle("A"));
}
