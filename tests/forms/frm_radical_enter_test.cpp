#include "forms/frm_radical.h"
#include "platform/core/application.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The grid class the framework's forms use, on an item view: its in-place editor is a child
// of the view's viewport, not of the grid itself.
class TwwDBGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int Options MEMBER options)
public:
    TwwDBGrid(QWidget *parent) : QTableWidget(2, 2, parent)
    {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                setItem(row, column,
                        new QTableWidgetItem(QStringLiteral("v%1%2").arg(row).arg(column)));
    }
    int options = 0;
};

class TfrmEnt01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
};

class EnterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        delete form.data();
        qor::Application::instance()->setMainForm(nullptr);
        qor::Application::instance()->setExceptionHandler({});
    }
    QPointer<TfrmEnt01> form;
};

} // namespace

// The grid's in-place editor keeps Enter and the focus: the editor sits in the grid's
// viewport, and the grid is still its owner for this purpose.
TEST_F(EnterTest, EnterInTheEditorOfAnItemViewGridIsSwallowed)
{
    form = new TfrmEnt01;
    auto *before = new QLineEdit(form);
    auto *grid = new TwwDBGrid(form);
    auto *after = new QLineEdit(form);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(grid->isAncestorOf(editor));
    ASSERT_NE(editor->parentWidget(), grid); // the viewport holds it

    QTest::keyClick(editor, Qt::Key_X);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_NE(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->item(0, 0)->text(), "v00"); // still being edited, nothing committed
    (void)before;
}

// Enter in the grid itself becomes Tab for the grid, which moves to its next cell.
TEST_F(EnterTest, EnterOnAnItemViewGridMovesToItsNextCell)
{
    form = new TfrmEnt01;
    auto *grid = new TwwDBGrid(form);
    auto *after = new QLineEdit(form);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 1);
    (void)after;
}

// A window shown as an MDI child of the host (the usual style) passes the focus on inside
// itself on Enter.
TEST_F(EnterTest, EnterInAnEditOfAnMdiChildMovesToTheNextControl)
{
    QMainWindow host;
    auto *area = new QMdiArea(&host);
    host.setCentralWidget(area);
    host.resize(1000, 800);
    host.show();
    qor::Application::instance()->setMainForm(&host);

    form = new TfrmEnt01;
    auto *first = new QLineEdit(form);
    auto *second = new QLineEdit(form);
    first->move(10, 10);
    second->move(10, 40);
    form->ShowAsChild();
    ASSERT_NE(qobject_cast<QMdiSubWindow *>(form->parentWidget()), nullptr);
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

// Shift+Enter is still a carriage return and passes the focus on; Ctrl+Enter is a line
// feed and leaves the focus where it is.
TEST_F(EnterTest, ShiftEnterMovesOnButCtrlEnterDoesNot)
{
    form = new TfrmEnt01;
    auto *first = new QLineEdit(form);
    auto *second = new QLineEdit(form);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

// A focused push button is clicked by a plain Enter and keeps the focus; Shift+Enter is no
// click and passes the focus on like in any other control.
TEST_F(EnterTest, EnterOnAFocusedButtonClicksIt)
{
    form = new TfrmEnt01;
    auto *button = new QPushButton(QStringLiteral("OK"), form);
    auto *after = new QLineEdit(form);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, form, [&clicks] { ++clicks; });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

#include "frm_radical_enter_test.moc"
