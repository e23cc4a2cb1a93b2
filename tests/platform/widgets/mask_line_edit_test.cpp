/*
 * Tests MaskLineEdit in two ways: turning platform edit masks into Qt input masks, and checking
 * the text when focus leaves the edit. The fixture shows a window holding the masked edit and a
 * plain QLineEdit that takes focus away. It routes exceptions raised during event handling into
 * errors through the application's exception handler. TearDown removes the handler again.
 */
#include "platform/core/application.h"
#include "platform/widgets/mask_line_edit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

TEST(MaskLineEdit, PlatformMasksBecomeQtInputMasks)
{
    // In each pair, the platform's required digit 0 becomes Qt's 9 and its optional 9 becomes Qt's
    // 0. The middle field of the platform mask is dropped, and a missing blank character defaults
    // to an underscore.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"!9999/99/99;1;_", "0000/00/00;_"},
        {"0000/00/00;0; ", "9999/99/99; "},
        {">LL-000", ">AA-999;_"},
        {"<>aA", "!nN;_"},
        {"cC#", "xX#;_"},
        {"\\9\\A99", "\\9\\A00;_"},
        {"(HB)0", "(\\H\\B)9;_"},
        {"__0", "  9;_"},
    };
    for (const auto &[platform, qt] : cases)
        EXPECT_EQ(qor::MaskLineEdit::toInputMask(QString::fromLatin1(platform)),
                  QString::fromLatin1(qt))
            << platform;
}

class MaskTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 80);
        edit = new qor::MaskLineEdit(&window);
        edit->setGeometry(10, 10, 120, 22);
        other = new QLineEdit(&window);
        other->setGeometry(10, 40, 120, 22);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Without this handler, a refused focus change would be reported through the application's
        // default handling, not counted here.
        qor::Application::instance()->setExceptionHandler(
            [this](QObject *, const std::exception &e) {
                errors.append(QString::fromUtf8(e.what()));
            });
    }
    void TearDown() override { qor::Application::instance()->setExceptionHandler({}); }
    QWidget window;
    qor::MaskLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    QStringList errors;
};

TEST_F(MaskTyping, RequiredPlacesMustBeFilledBeforeLeaving)
{
    edit->setEditMask(QStringLiteral(">LL-000;1;_"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("ab12"));
    // The ">" in the mask turns the typed letters to upper case, and the third required digit is
    // still blank.
    EXPECT_EQ(edit->displayText(), QStringLiteral("AB-12_"));
    other->setFocus();
    // Leaving with a required place still blank raises exactly one error and keeps focus in the
    // edit.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(edit->hasFocus());
    // text() leaves out the blank, keeps the literal "-", and still holds what was typed.
    EXPECT_EQ(edit->text(), QStringLiteral("AB-12"));
    QTest::keyClicks(edit, QStringLiteral("ab123")); // the refused text is selected
    other->setFocus();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("AB-123"));
}

TEST_F(MaskTyping, OnExitOnlyWithAnAcceptedText)
{
    int exits = 0;
    // The exits count stays at 0 while leaving is refused and reaches 1 only once the text is
    // accepted.
    edit->setOnExit([&](QObject *) { ++exits; });
    edit->setEditMask(QStringLiteral("000;1;_"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("12"));
    other->setFocus();
    EXPECT_EQ(exits, 0);
    QTest::keyClicks(edit, QStringLiteral("123"));
    other->setFocus();
    EXPECT_EQ(exits, 1);
}

TEST_F(MaskTyping, UntouchedTextIsNotChecked)
{
    edit->setEditMask(QStringLiteral("000;1;_"));
    // Text set by the program rather than typed is not checked on leaving, even though "1" does
    // not fill the mask "000".
    edit->setControlText(QStringLiteral("1"));
    edit->setFocus();
    other->setFocus();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MaskTyping, EscapeRestoresTheTextOfEntry)
{
    edit->setControlText(QStringLiteral("abc"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("def"));
    // Escape restores the text the edit held when it gained focus, "abc", dropping the typing.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    other->setFocus();
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
