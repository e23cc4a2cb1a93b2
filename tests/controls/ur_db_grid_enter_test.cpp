#include "controls/ur_db_grid.h"
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "ur_db_grid_test_support.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace qor;

namespace
{

class TfrmGrd01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
};

struct FormWithGrid {
    std::unique_ptr<ClientDataSet> data = test::makeOrders(4);
    DataSource source;
    QPointer<TfrmGrd01> form = new TfrmGrd01;
    TurDBGrid *grid = new TurDBGrid(form);
    QLineEdit *after = new QLineEdit(form);

    FormWithGrid()
    {
        source.setDataSet(data.get());
        grid->setDataSource(&source);
        grid->setGeometry(0, 0, 400, 200);
        after->move(0, 210);
        form->resize(420, 260);
        form->show();
        (void)QTest::qWaitForWindowActive(form);
        grid->setFocus();
    }
    ~FormWithGrid() { delete form.data(); }
};

} // namespace

TEST(TurDBGridEnter, TheBaseWindowFindsTheGridsPublishedNames)
{
    TurDBGrid grid;
    EXPECT_TRUE(HasPropByName(&grid, QStringLiteral("Scrollbars")));
    EXPECT_TRUE(HasPropByName(&grid, QStringLiteral("Options")));
}

// Enter on the grid is a Tab for the grid: it moves to the next cell and keeps the focus.
TEST(TurDBGridEnter, EnterOnTheGridMovesToTheNextCell)
{
    FormWithGrid f;
    f.grid->setCurrentIndex(f.grid->model()->index(1, 0));
    QTest::keyClick(f.grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.grid);
    EXPECT_EQ(f.grid->currentIndex().column(), 1);
    EXPECT_EQ(f.data->recNo(), 2);
}

// Enter in a cell editor is kept by the grid: the editor stays, nothing moves on.
TEST(TurDBGridEnter, EnterInACellEditorIsSwallowed)
{
    FormWithGrid f;
    f.grid->setCurrentIndex(f.grid->model()->index(0, 1));
    QTest::keyClick(f.grid, Qt::Key_X); // typing opens the editor (F2 is the form's lookup key)
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(f.grid->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), "x");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_NE(QApplication::focusWidget(), f.after);
}

// The same in a cell of a fixed column.
TEST(TurDBGridEnter, EnterInAFixedCellEditorIsSwallowed)
{
    FormWithGrid f;
    f.grid->setFixedCols(1);
    QApplication::processEvents();
    f.grid->setCurrentIndex(f.grid->model()->index(0, 0));
    QTest::keyClick(f.grid, Qt::Key_X);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

#include "ur_db_grid_enter_test.moc"
