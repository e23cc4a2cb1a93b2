/*
 * Checks qor::ComboBox in a shown, active window: a list-style box accepts only text that matches
 * one of its items, a drop-down box takes any typed text, and OnChange fires for keyboard input.
 * The fixture fills three items and counts each OnChange call.
 */
#include "platform/widgets/combo_box.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class Combo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        combo = new qor::ComboBox(&window);
        combo->setGeometry(10, 10, 120, 22);
        combo->setItems(
            {QStringLiteral("等於"), QStringLiteral("大於等於"), QStringLiteral("包含有")});
        combo->setOnChange([this](QObject *) { ++changes; });
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    qor::ComboBox *combo = nullptr;
    int changes = 0;
};

TEST_F(Combo, ListStyleTakesOnlyItsItemsAndTheKeyboardRaisesOnChange)
{
    combo->setComboStyle(qor::ComboBox::csDropDownList);
    combo->setItemIndex(0);
    // Text that matches no item leaves no selection, index -1; matching text selects that item.
    combo->setText(QStringLiteral("不在清單"));
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setText(QStringLiteral("包含有"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(changes, 0); // the program's changes raise nothing
    combo->setFocus();
    // Up from index 2 selects index 1 and counts as one change.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->text(), QStringLiteral("大於等於"));
    EXPECT_EQ(changes, 1);
}

TEST_F(Combo, DropDownStyleTakesTypedText)
{
    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(combo->text(), QStringLiteral("abc"));
    // Each typed character raises OnChange once.
    EXPECT_EQ(changes, 3);
    combo->setText(QStringLiteral("x"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(combo->property("Items").toStringList().size(), 3);
}

} // namespace
