/*
 * Exercises DataGrid against the five-field client dataset built by GridFixture. It covers column
 * layout from visible fields and the Selected list, the published property names, the two-way
 * cursor link between grid and dataset, and keyboard navigation. It also covers in-cell editing
 * with validation and posting, fixed columns drawn by a second table view, colouring,
 * multi-select, title buttons and the indicator button. Most tests build a fresh fixture, drive it
 * with QTest key and mouse events, and check the dataset's record number and state against the
 * grid's current index. Grid rows start at 0 while recNo starts at 1, so row r is record r+1.
 */
#include "grid_test_support.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <gtest/gtest.h>

using namespace qor;
using Fixture = test::GridFixture<DataGrid>;

namespace
{

// Field names of the model's columns in display order, the usual check of which fields the grid
// shows.
QStringList columnNames(const DataGrid &grid)
{
    QStringList names;
    for (const GridColumn &c : grid.gridModel()->columns())
        names << c.fieldName;
    return names;
}

// The cell editor the user sees; a closed one is hidden until it is deleted.
QLineEdit *openEditor(const DataGrid &grid)
{
    // findChildren also returns editors that were closed but not yet deleted, so only a visible
    // one counts.
    for (QLineEdit *editor : grid.findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

} // namespace

TEST(DataGridColumns, VisibleFieldsInIndexOrderFollowLaterChanges)
{
    Fixture f(5);
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"CODE", "NAME", "QTY", "DUE", "DONE"}));
    // Moving QTY to index 0 shifts the others right with no call on the grid, so the grid follows
    // field changes by itself.
    f.field("QTY")->setIndex(0);
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"QTY", "CODE", "NAME", "DUE", "DONE"}));
    f.field("NAME")->setVisible(false);
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"QTY", "CODE", "DUE", "DONE"}));
    // Hiding NAME closes the gap, so the header at column 1 is CODE.
    EXPECT_EQ(f.grid->model()->headerData(1, Qt::Horizontal).toString(), "CODE");
}

TEST(DataGridColumns, SelectedListGivesFieldWidthAndTitle)
{
    Fixture f(5);
    // Each entry is the field name, a width in characters and a title, separated by tabs; MISSING
    // names no field and is skipped, and a bare name keeps its field's own width and title.
    f.grid->setProperty("Selected", QStringList{"NAME\t12\t品名", "MISSING\t5\tx", "CODE"});
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"NAME", "CODE"}));
    EXPECT_EQ(f.grid->model()->headerData(0, Qt::Horizontal).toString(), "品名");
    EXPECT_EQ(f.grid->model()->headerData(1, Qt::Horizontal).toString(), "CODE");
    // Twelve characters are wider than the six-character code column's minimum.
    EXPECT_GT(f.grid->columnWidth(0), f.grid->fontMetrics().horizontalAdvance(QString(11, '0')));
    // Once Selected is set, hiding a field still drops it from the columns.
    f.field("NAME")->setVisible(false);
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"CODE"}));
}

TEST(DataGridProperties, PublishedNamesAreSpeltExactly)
{
    DataGrid grid;
    for (const char *name :
         {"Scrollbars", "Options", "FixedCols", "Selected", "DataSource", "OnCalcCellColors",
          "OnCalcTitleAttributes", "OnCalcTitleImage", "OnTitleButtonClick"})
        EXPECT_GE(grid.metaObject()->indexOfProperty(name), 0) << name;
    // Property lookup is case-sensitive, so the lowercase spelling must not resolve.
    EXPECT_LT(grid.metaObject()->indexOfProperty("scrollbars"), 0);
    grid.setProperty("FixedCols", 2);
    EXPECT_EQ(grid.fixedCols(), 2);
}

TEST(DataGridCursor, DataSetMovesTheGridAndTheGridMovesTheDataSet)
{
    Fixture f(50);
    // Record 7 is row 6 because records count from 1 and rows from 0.
    f.data->setRecNo(7);
    EXPECT_EQ(f.grid->currentIndex().row(), 6);
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    EXPECT_EQ(f.data->recNo(), 8);
    QTest::keyClick(f.grid.get(), Qt::Key_Up);
    QTest::keyClick(f.grid.get(), Qt::Key_Up);
    EXPECT_EQ(f.data->recNo(), 6);
    const QRect cell =
        f.grid->visualRect(f.grid->model()->index(f.grid->currentIndex().row() + 2, 1));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.data->recNo(), 8);
    EXPECT_EQ(f.grid->currentIndex().column(), 1);
}

// One keyboard case: a key with its modifiers, and where the record and column must end up.
struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int recNo;  // the dataset's record afterwards (starting at record 10, column 1)
    int column; // the grid's column afterwards
};

// Cases print as their names in test output.
inline void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs MoveLikeADesktopGrid once for each KeyCase.
class DataGridKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(DataGridKeys, MoveLikeADesktopGrid)
{
    const KeyCase &c = GetParam();
    Fixture f(100);
    f.data->setRecNo(10);
    // Row 9 is record 10, so grid and dataset agree before the key is sent.
    f.grid->setCurrentIndex(f.grid->model()->index(9, 1));
    QTest::keyClick(f.grid.get(), c.key, c.modifiers);
    // A recNo of 0 marks PageDown, whose target depends on how many rows fit, so only a lower
    // bound is checked.
    if (c.recNo > 0)
        EXPECT_EQ(f.data->recNo(), c.recNo);
    else
        EXPECT_GT(f.data->recNo(), 12); // a page further down
    EXPECT_EQ(f.grid->currentIndex().column(), c.column);
}

// Column 4 is DONE, the last of the five columns; Home and End stay on the record while Ctrl+Home
// and Ctrl+End go to records 1 and 100, and Tab moves like Right. The lambda names each case in
// test output.
INSTANTIATE_TEST_SUITE_P(
    Keys, DataGridKeys,
    ::testing::Values(
        KeyCase{"Down", Qt::Key_Down, {}, 11, 1}, KeyCase{"Up", Qt::Key_Up, {}, 9, 1},
        KeyCase{"Right", Qt::Key_Right, {}, 10, 2}, KeyCase{"Left", Qt::Key_Left, {}, 10, 0},
        KeyCase{"Home", Qt::Key_Home, {}, 10, 0}, KeyCase{"End", Qt::Key_End, {}, 10, 4},
        KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 1, 0},
        KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 100, 4},
        KeyCase{"Tab", Qt::Key_Tab, {}, 10, 2}, KeyCase{"PageDown", Qt::Key_PageDown, {}, 0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DataGridEditing, TypedTextIsWrittenThroughTheFieldAndPostedOnLeavingTheRecord)
{
    Fixture f(5);
    f.data->setRecNo(2);
    f.grid->setCurrentIndex(f.grid->model()->index(1, 2));
    // With no editor open, the first key typed on the grid opens one and the rest go into it.
    test::typeText(f.grid.get(), "42");
    QLineEdit *editor = openEditor(*f.grid);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "42");
    // Tab writes the text into QTY and moves to column 3, but the record stays in Edit until the
    // cursor leaves it.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(f.data->state(), DataSetState::Edit);
    EXPECT_EQ(f.field("QTY")->asInteger(), 42);
    EXPECT_EQ(f.grid->currentIndex().column(), 3);
    // Moving to another record posts it and returns the dataset to Browse.
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
    EXPECT_EQ(f.data->recNo(), 3);
    // Index 1 reads the second record, where 42 was stored.
    EXPECT_EQ(f.data->textAt(1, f.field("QTY"), false), "42");
}

// One rejected cell entry: the grid column, the text typed, and a fragment the error message must
// contain.
struct BadInput {
    const char *name;
    int column;
    const char *text;
    const char *message; // part of the error shown
};

// Cases print as their names in test output.
inline void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.name;
}

class DataGridBadInput : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(DataGridBadInput, KeepsTheEditorWithTheTextAndShowsWhy)
{
    const BadInput &c = GetParam();
    Fixture f(5);
    f.data->setRecNo(3);
    // Row 2 is record 3; its text before editing is kept to prove that nothing gets written.
    const QString before = f.data->textAt(2, f.grid->columnField(c.column), false);
    f.grid->setCurrentIndex(f.grid->model()->index(2, c.column));
    QTest::keyClick(f.grid.get(), Qt::Key_F2);
    QLineEdit *editor = openEditor(*f.grid);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    test::typeText(editor, QString::fromUtf8(c.text));
    // Each way of leaving the cell must fail alike: the editor stays open with the bad text, and
    // the error label is shown, lies inside its parent and has the same text as editError.
    for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return}) {
        QTest::keyClick(editor, leave);
        ASSERT_EQ(openEditor(*f.grid), editor) << "left with key " << int(leave);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(f.grid->editError().contains(QString::fromUtf8(c.message)))
            << f.grid->editError().toStdString();
        auto *label = f.grid->findChild<QLabel *>("editError");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), f.grid->editError());
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }
    // The cursor has not left record 3, and the stored value is unchanged.
    EXPECT_EQ(f.data->recNo(), 3);
    EXPECT_EQ(f.data->textAt(2, f.grid->columnField(c.column), false), before);
    // Posting from elsewhere (a toolbar's Save) is refused while the cell holds bad text.
    if (f.data->state() != DataSetState::Browse) {
        EXPECT_THROW(f.data->post(), EAbort);
    }
    // Escape gives the typed text up; the record is as it was.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape closes the editor and clears the error, and the stored text is still the old one.
    EXPECT_EQ(openEditor(*f.grid), nullptr);
    EXPECT_TRUE(f.grid->editError().isEmpty());
    EXPECT_EQ(f.data->textAt(2, f.grid->columnField(c.column), false), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, DataGridBadInput,
    ::testing::Values(BadInput{"TooLong", 0, "C123456", "at most 6 characters"},
                      BadInput{"NotANumber", 2, "12x", "is not a valid integer value"},
                      BadInput{"InvalidDate", 3, "2024/13/45", "is not a valid date"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DataGridEditing, EscapeWithoutEditorCancelsTheRecord)
{
    Fixture f(3);
    f.grid->setCurrentIndex(f.grid->model()->index(0, 1));
    test::typeText(f.grid.get(), "新名");
    // Tab takes the typed name into the field and closes the editor, leaving the record in Edit.
    QTest::keyClick(openEditor(*f.grid), Qt::Key_Tab);
    EXPECT_EQ(f.data->state(), DataSetState::Edit);
    // Escape with no editor open cancels the record, so NAME goes back to the first record's
    // stored value.
    QTest::keyClick(f.grid.get(), Qt::Key_Escape);
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
    EXPECT_EQ(f.field("NAME")->asString(), "品名1");
}

TEST(DataGridEditing, APostRefusedOnLeavingTheRecordKeepsTheGridThere)
{
    Fixture f(3);
    QStringList reported;
    // The handler collects exception messages, so the test can check that the BeforePost refusal
    // was reported during the key event.
    Application::instance()->setExceptionHandler(
        [&](QObject *, const std::exception &e) { reported << QString::fromUtf8(e.what()); });
    f.data->setBeforePost([](DataSet *ds) {
        if (ds->fieldByName("NAME")->asString().isEmpty())
            throw Exception("品名不可空白");
    });
    f.data->setRecNo(2);
    f.grid->setCurrentIndex(f.grid->model()->index(1, 1));
    QTest::keyClick(f.grid.get(), Qt::Key_F2);
    QLineEdit *editor = openEditor(*f.grid);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Tab); // an empty name is taken; the post refuses it
    QTest::keyClick(f.grid.get(), Qt::Key_Down);
    // The handler is reset before the asserts, so a failure cannot leave it writing to this test's
    // local list.
    Application::instance()->setExceptionHandler({});
    ASSERT_EQ(reported, QStringList{"品名不可空白"});
    EXPECT_EQ(f.data->state(), DataSetState::Edit);
    // The refused post keeps the dataset in Edit on record 2 and the grid on row 1.
    EXPECT_EQ(f.data->recNo(), 2);
    EXPECT_EQ(f.grid->currentIndex().row(), 1);
}

TEST(DataGridEditing, ReadOnlyGridOpensNoEditor)
{
    Fixture f(3);
    f.grid->setReadOnly(true);
    f.grid->setCurrentIndex(f.grid->model()->index(0, 1));
    // Neither typing nor F2 opens an editor on a read-only grid, and the dataset never leaves
    // Browse.
    test::typeText(f.grid.get(), "x");
    QTest::keyClick(f.grid.get(), Qt::Key_F2);
    EXPECT_EQ(openEditor(*f.grid), nullptr);
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
}

TEST(DataGridEditing, SpaceFlipsABooleanCell)
{
    Fixture f(3);
    // Column 4 is DONE; the first record's DONE is false because only even rows set it.
    f.grid->setCurrentIndex(f.grid->model()->index(0, 4));
    EXPECT_FALSE(f.field("DONE")->asBoolean());
    QTest::keyClick(f.grid.get(), Qt::Key_Space);
    EXPECT_TRUE(f.field("DONE")->asBoolean());
    // The value flips with no editor opened.
    EXPECT_EQ(openEditor(*f.grid), nullptr);
}

TEST(DataGridFixedColumns, StayInPlaceWhileTheRestScrolls)
{
    // A grid 220 pixels wide cannot show all five columns, so selecting the last one must scroll.
    Fixture f(5, QSize(220, 200));
    f.grid->setProperty("FixedCols", 1);
    QApplication::processEvents();
    // The fixed columns are drawn by a child QTableView over the grid's left edge, as wide as
    // those columns.
    auto *frozen = f.grid->findChild<QTableView *>();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), f.grid->columnWidth(0));
    // The overlay hides every column that is not fixed, here column 1.
    EXPECT_TRUE(frozen->isColumnHidden(1));
    f.grid->setCurrentIndex(f.grid->model()->index(0, 4));
    QApplication::processEvents();
    EXPECT_GT(f.grid->horizontalScrollBar()->value(), 0);
    // The last column is not hidden under the fixed one.
    EXPECT_GE(f.grid->visualRect(f.grid->model()->index(0, 4)).left(), frozen->width());
    // The overlay does not scroll sideways: its first cell stays at x 0.
    EXPECT_EQ(frozen->visualRect(frozen->model()->index(0, 0)).left(), 0);
    // Moving left from the first scrolling column lands on the fixed one.
    f.grid->setCurrentIndex(f.grid->model()->index(0, 1));
    QTest::keyClick(f.grid.get(), Qt::Key_Left);
    EXPECT_EQ(f.grid->currentIndex().column(), 0);
    // Zero fixed columns hides the overlay.
    f.grid->setFixedCols(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST(DataGridFixedColumns, AFixedCellIsEditedInTheGridWithTheFixedPartLowered)
{
    Fixture f(3, QSize(260, 200));
    // With two fixed columns, CODE and NAME lie in the overlay.
    f.grid->setFixedCols(2);
    QApplication::processEvents();
    auto *frozen = f.grid->findChild<QTableView *>();
    f.grid->horizontalScrollBar()->setValue(f.grid->horizontalScrollBar()->maximum());
    f.grid->setCurrentIndex(f.grid->model()->index(0, 1));
    QTest::keyClick(f.grid.get(), Qt::Key_F2);
    QLineEdit *editor = openEditor(*f.grid);
    ASSERT_NE(editor, nullptr);
    // The editor opens on the main grid's viewport, not in the overlay: the overlay is hidden and
    // the grid scrolls back to 0, so the editor starts where column 1 begins, just past column 0's
    // width.
    EXPECT_EQ(editor->parentWidget(), f.grid->viewport());
    EXPECT_FALSE(frozen->isVisible());
    EXPECT_EQ(f.grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(editor->geometry().left(), f.grid->columnWidth(0));
    editor->selectAll();
    test::typeText(editor, "甲乙");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(f.field("NAME")->asString(), "甲乙");
    EXPECT_EQ(f.grid->currentIndex().column(), 2);
    // Leaving for column 2, which is not fixed, brings the overlay back.
    EXPECT_TRUE(frozen->isVisible());
}

TEST(DataGridTitles, TitleButtonClickNamesTheFieldOnlyWithTitleButtons)
{
    Fixture f(3);
    QStringList clicked;
    f.grid->setOnTitleButtonClick([&](QObject *, const QString &name) { clicked << name; });
    auto *header = f.grid->horizontalHeader();
    // A point 5 pixels into the header section of QTY, column 2.
    const QPoint qty(header->sectionViewportPosition(2) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qty);
    // Without title buttons a header click raises nothing.
    EXPECT_TRUE(clicked.isEmpty());
    f.grid->setTitleButtons(true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qty);
    EXPECT_EQ(clicked, QStringList{"QTY"});
}

TEST(DataGridDrawing, RowColoursAndTheCellColourEvent)
{
    Fixture f(6);
    f.grid->setColor(QColor(0xF7, 0xF3, 0xF0));
    f.grid->setAlternatingRowColor(QColor(0xDE, 0xE9, 0xE3));
    f.grid->setActiveRecordColor(QColor(0xAB, 0xC2, 0xBA));
    f.data->setRecNo(3);
    QApplication::processEvents();
    // Record 3 is current, so row 0 has the base colour, row 1 the alternating colour and row 2
    // the active record colour.
    EXPECT_EQ(f.cellPixel(0, 1), QColor(0xF7, 0xF3, 0xF0));
    EXPECT_EQ(f.cellPixel(1, 1), QColor(0xDE, 0xE9, 0xE3));
    EXPECT_EQ(f.cellPixel(2, 1), QColor(0xAB, 0xC2, 0xBA));
    // The callback replaces the brush only for QTY, so its cells turn red even on the active row
    // while other cells keep their row colours.
    f.grid->setOnCalcCellColors(
        [](QObject *, Field *field, GridDrawState, bool, GridFont &, QBrush &brush) {
            if (field && field->fieldName() == "QTY")
                brush = QColor(Qt::red);
        });
    // update schedules a repaint; cellPixel then grabs the viewport, which renders it again.
    f.grid->viewport()->update();
    EXPECT_EQ(f.cellPixel(0, 2), QColor(Qt::red));
    EXPECT_EQ(f.cellPixel(2, 2), QColor(Qt::red));
    EXPECT_EQ(f.cellPixel(0, 1), QColor(0xF7, 0xF3, 0xF0));
}

TEST(DataGridSelection, CtrlClickSelectsSeveralRecordsWithMultiSelect)
{
    Fixture f(6);
    // MultiSelect is added to the existing options rather than replacing them.
    f.grid->setOptions(f.grid->options() | GridOption::MultiSelect);
    auto click = [&](int row, Qt::KeyboardModifiers m) {
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, m,
                          f.grid->visualRect(f.grid->model()->index(row, 1)).center());
    };
    click(1, {});
    click(3, Qt::ControlModifier);
    EXPECT_TRUE(f.grid->isSelectedRecord(1));
    EXPECT_FALSE(f.grid->isSelectedRecord(2));
    EXPECT_TRUE(f.grid->isSelectedRecord(3));
    // The Ctrl-click also moves the dataset to the clicked row 3, which is record 4.
    EXPECT_EQ(f.data->recNo(), 4);
    // Clearing MultiSelect drops the selection of records.
    f.grid->setOptions(f.grid->options() & ~GridOptions(GridOption::MultiSelect));
    EXPECT_FALSE(f.grid->isSelectedRecord(1));
}

TEST(DataGridModel, ReadsOnlyTheRowsOnScreen)
{
    // Wide enough for every column beside the indicator, so Ctrl+End scrolls no column of
    // the codes out of sight.
    Fixture f(20000, QSize(640, 240));
    QSet<QString> asked;
    // The OnGetText hook records each code the grid asks for, which measures how many rows the
    // model reads.
    f.field("CODE")->setOnGetText([&](Field *field, QString &text, bool) {
        text = field->asString();
        asked.insert(text);
    });
    f.grid->viewport()->update();
    QApplication::processEvents();
    // The rows that fit in the viewport, plus two for rows partly shown at the top and bottom.
    const int visible =
        f.grid->viewport()->height() / f.grid->verticalHeader()->defaultSectionSize() + 2;
    EXPECT_GT(asked.size(), 0);
    EXPECT_LE(asked.size(), visible);
    asked.clear();
    QTest::keyClick(f.grid.get(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(f.data->recNo(), 20000);
    // Padding to four digits does not cut longer numbers, so record 20000's code is C20000.
    EXPECT_TRUE(asked.contains("C20000") || asked.contains(QStringLiteral("C%1").arg(20000)));
    EXPECT_LE(asked.size(), visible);
}

TEST(DataGridColumns, ClosingTheDataSetEmptiesTheGridAndOpeningFillsItAgain)
{
    Fixture f(4);
    // Closing the dataset removes every row and column from the model.
    f.data->close();
    EXPECT_EQ(f.grid->model()->rowCount(), 0);
    EXPECT_EQ(f.grid->model()->columnCount(), 0);
    f.data->open(); // a client dataset without a provider opens empty
    EXPECT_EQ(columnNames(*f.grid), (QStringList{"CODE", "NAME", "QTY", "DUE", "DONE"}));
    for (const char *code : {"X1", "X2"}) {
        // Each record appended and posted appears as a new row, in order.
        f.data->append();
        f.field("CODE")->setAsString(code);
        f.data->post();
    }
    EXPECT_EQ(f.grid->model()->rowCount(), 2);
    EXPECT_EQ(f.grid->model()->data(f.grid->model()->index(1, 0)).toString(), "X2");
    EXPECT_EQ(f.source.dataLinks().first()->recordCount(), 2); // both fit on screen
}

TEST(DataGridEditing, ARecordAppendedElsewhereIsTypedIntoAndPostedOnLeaving)
{
    Fixture f(3);
    // An append made outside the grid adds a fourth row and moves the grid onto it.
    f.data->append();
    EXPECT_EQ(f.grid->model()->rowCount(), 4);
    EXPECT_EQ(f.grid->currentIndex().row(), 3);
    f.grid->setCurrentIndex(f.grid->model()->index(3, 0));
    test::typeText(f.grid.get(), "N01");
    // The first key opened an editor that now has the focus, so Tab goes to the focused widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    test::typeText(f.grid.get(), "新品");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.data->state(), DataSetState::Insert);
    // Moving up leaves the inserted record, which posts it; the grid lands on row 2, record 3, and
    // the dataset holds four records with the new name last.
    QTest::keyClick(f.grid.get(), Qt::Key_Up);
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
    EXPECT_EQ(f.data->recordCount(), 4);
    EXPECT_EQ(f.grid->model()->rowCount(), 4);
    EXPECT_EQ(test::columnOf(*f.data, "NAME").last(), "新品");
    EXPECT_EQ(f.data->recNo(), 3);
    EXPECT_EQ(f.grid->currentIndex().row(), 2);
}

TEST(DataGridEditing, GivingUpAnAppendedRecordRemovesItsRow)
{
    Fixture f(3);
    f.data->append();
    EXPECT_EQ(f.grid->model()->rowCount(), 4);
    // Escape on the appended record cancels the insert, which removes its row and puts the grid
    // back in step with recNo.
    QTest::keyClick(f.grid.get(), Qt::Key_Escape);
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
    EXPECT_EQ(f.grid->model()->rowCount(), 3);
    EXPECT_EQ(f.grid->currentIndex().row(), f.data->recNo() - 1);
}

TEST(DataGridIndicator, CornerButtonReportsTheMouseButtonReleased)
{
    Fixture f(3);
    GridIndicatorButton *button = f.grid->indicatorButton();
    ASSERT_TRUE(button->isVisible());
    // The corner button sits over the indicator column, as wide as the vertical header.
    EXPECT_EQ(button->width(), f.grid->verticalHeader()->width());
    QList<Qt::MouseButton> released;
    // OnMouseUp is set through the property system, as a ControlMouseEvent wrapped in a QVariant.
    button->setProperty("OnMouseUp", QVariant::fromValue(ControlMouseEvent(
                                         [&](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers,
                                             int, int) { released << b; })));
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
    // Both buttons are reported, in the order they were clicked.
    EXPECT_EQ(released, (QList<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton}));
}

TEST(DataGridFixedColumns, ScrollingOrResizingOverTheFixedPartMovesTheWholeGrid)
{
    Fixture f(60, QSize(400, 200));
    f.grid->setFixedCols(1);
    QApplication::processEvents();
    auto *frozen = f.grid->findChild<QTableView *>();
    // Vertical scrolling is linked both ways between the overlay and the main grid.
    frozen->verticalScrollBar()->setValue(10);
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), 10);
    f.grid->verticalScrollBar()->setValue(20);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 20);
    // Resizing the fixed column in the overlay's header resizes it in the grid and widens the
    // overlay to match.
    frozen->horizontalHeader()->resizeSection(0, 90);
    EXPECT_EQ(f.grid->columnWidth(0), 90);
    EXPECT_EQ(frozen->width(), 90);
}

TEST(DataGridCursor, ReorderingTheRowsKeepsTheRecordAndTheColumn)
{
    Fixture f(5);
    f.data->setRecNo(2); // C0002
    f.grid->setCurrentIndex(f.grid->model()->index(1, 2));
    // Sorting on DONE then CODE puts odd-numbered records first, so C0002 moves from row 1 to row
    // 3 while the grid stays on that record and on column 2.
    f.data->setIndexFieldNames("DONE;CODE"); // false rows first: C0001, C0003, C0005, C0002 …
    EXPECT_EQ(f.field("CODE")->asString(), "C0002");
    EXPECT_EQ(f.grid->currentIndex().row(), 3);
    EXPECT_EQ(f.grid->currentIndex().column(), 2);
    // Laying the columns out again also keeps the current cell.
    f.field("QTY")->setVisible(false); // the columns are laid out again
    EXPECT_EQ(f.grid->currentIndex().row(), 3);
    EXPECT_EQ(f.grid->currentIndex().column(), 2);
}

TEST(DataGridEditing, APostFromElsewhereTakesTheOpenEditorsTextFirst)
{
    Fixture f(3);
    // Column 2 is QTY.
    f.grid->setCurrentIndex(f.grid->model()->index(0, 2));
    test::typeText(f.grid.get(), "77");
    QLineEdit *editor = openEditor(*f.grid);
    ASSERT_NE(editor, nullptr);
    f.data->edit();
    f.data->post(); // a toolbar's Save
    // The post first writes the open editor's 77 into QTY, then closes the editor.
    EXPECT_EQ(f.data->state(), DataSetState::Browse);
    EXPECT_EQ(f.data->textAt(0, f.field("QTY"), false), "77");
    EXPECT_EQ(openEditor(*f.grid), nullptr);
    // The next edit starts from the stored value, not from the closed editor.
    f.data->edit();
    f.field("QTY")->setAsInteger(5);
    f.data->post();
    EXPECT_EQ(f.data->textAt(0, f.field("QTY"), false), "5");
}
