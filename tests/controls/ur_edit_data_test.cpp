/*
 * Checks how the data-bound edits, the data text and the mask edit follow a data set and decide
 * what reaches a field. Display follows the current record. Typing or pasting puts the record into
 * Edit, and the field is written on leaving the edit or on post. A refused text keeps both its
 * text and the focus. The fixture builds an active panel with two edits bound to CODE and QTY,
 * plus a plain QLineEdit that serves only as a place to move the focus. It also sends every
 * exception reported to the application's handler into errors, so tests count refusals instead of
 * having them thrown through Qt's event delivery.
 */
#include "controls/ur_edit.h"
#include "controls_test_support.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using qor::DataSetState;

class UrEditData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = qor::test::makePanel();
        panel->activateWindow();
        // Key clicks, setFocus and hasFocus checks only behave as a user would see them in the
        // active window, so every test depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        // The lambda captures this, so the handler must be removed before the fixture dies;
        // TearDown does that.
        qor::Application::instance()->setExceptionHandler(
            [this](QObject *, const std::exception &error) {
                errors.append(QString::fromUtf8(error.what()));
            });
        // The two edits sit in separate rows (top 10 and 40) so clicks and geometry never overlap.
        code = addEdit("CODE", 10);
        qty = addEdit("QTY", 40);
        // A focus target with no data binding, used to make an edit lose focus without pressing
        // Tab in it.
        other = new QLineEdit(panel.get());
        other->setGeometry(100, 100, 80, 20);
        other->show();
    }
    // Clears the handler so a later test cannot append to the errors list of a destroyed fixture.
    void TearDown() override { qor::Application::instance()->setExceptionHandler({}); }

    // Both edits share data.source, so a record move or post in data.dataSet reaches every edit
    // made here.
    TurDBButtonEdit *addEdit(const char *field, int top)
    {
        auto *edit = new TurDBButtonEdit(panel.get());
        edit->setDataSource(&data.source);
        edit->setDataField(QString::fromLatin1(field));
        edit->SetBounds(100, top, 80, 20);
        edit->show();
        return edit;
    }
    // Replaces the edit's text the way a user does: focus, select all, type.
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Ctrl+A selects the whole text first, so the following clicks replace the old value
        // instead of appending to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Tests expect its first record to hold CODE "A01", QTY 5 and a NAME value.
    qor::test::AccountData data;
    std::unique_ptr<QWidget> panel;
    TurDBButtonEdit *code = nullptr;
    TurDBButtonEdit *qty = nullptr;
    QLineEdit *other = nullptr;
    QStringList errors;
};

TEST_F(UrEditData, ShowsTheFieldAndFollowsRecordsAndClosing)
{
    EXPECT_EQ(code->text(), QStringLiteral("A01"));
    EXPECT_EQ(qty->text(), QStringLiteral("5"));
    // The edit follows a field changed by code on an appended record, then returns to the first
    // record's value after the move, and shows nothing once the data set is closed.
    data.dataSet.append();
    data.field("CODE")->setAsString(QStringLiteral("B02"));
    EXPECT_EQ(code->text(), QStringLiteral("B02"));
    data.dataSet.post();
    data.dataSet.first();
    EXPECT_EQ(code->text(), QStringLiteral("A01"));
    data.dataSet.close();
    EXPECT_EQ(code->text(), QString());
}

TEST_F(UrEditData, TypingEditsTheRecordAndPostingStoresTheText)
{
    // Typing puts the record into Edit without writing the field; post then takes the pending text
    // from the edit, and no error is reported.
    typeInto(code, QStringLiteral("Z99"));
    EXPECT_EQ(data.dataSet.state(), DataSetState::Edit);
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("A01")); // not written yet
    data.dataSet.post();
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("Z99"));
    EXPECT_EQ(code->text(), QStringLiteral("Z99"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UrEditData, LeavingTheEditWritesTheField)
{
    typeInto(code, QStringLiteral("C3"));
    // Leaving by Tab writes the field, but the record stays in Edit: nothing is posted.
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_FALSE(code->hasFocus());
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("C3"));
    EXPECT_EQ(data.dataSet.state(), DataSetState::Edit);
}

TEST_F(UrEditData, PastingWithoutAKeyStillEditsTheRecord)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Q7"));
    code->setFocus();
    code->selectAll();
    // paste() is called directly, with no key event, to show that the edit still starts editing
    // the record on a paste.
    code->paste(); // as the context menu does it
    EXPECT_EQ(code->text(), QStringLiteral("Q7"));
    EXPECT_EQ(data.dataSet.state(), DataSetState::Edit);
    data.dataSet.post();
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("Q7"));

    // A field that cannot change takes nothing.
    data.field("CODE")->setReadOnly(true);
    // The first paste would put "Q7" back anyway, so the clipboard is changed to "R8" to show that
    // the read-only field really refuses the paste. The state stays Browse, so no edit was started
    // either.
    code->selectAll();
    code->paste();
    EXPECT_EQ(code->text(), QStringLiteral("Q7"));
    QGuiApplication::clipboard()->setText(QStringLiteral("R8"));
    code->selectAll();
    code->paste();
    EXPECT_EQ(code->text(), QStringLiteral("Q7"));
    EXPECT_EQ(data.dataSet.state(), DataSetState::Browse);
}

TEST_F(UrEditData, StringFieldTakesNoMoreThanItsSize)
{
    // The limit of 6 comes from the CODE field's size; of the eight typed letters, QLineEdit keeps
    // only the first six.
    EXPECT_EQ(code->maxLength(), 6);
    typeInto(code, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(code->text(), QStringLiteral("ABCDEF"));
}

TEST_F(UrEditData, ATextTooLongForTheFieldIsRefusedNotCut)
{
    // Text set by program bypasses the edit's limit; the field must not cut it silently.
    code->setFocus();
    // A real keystroke appends "2" ("A012", within the limit) so that the record enters Edit
    // before the over-long text is forced in.
    QTest::keyClick(code, Qt::Key_End);
    QTest::keyClicks(code, QStringLiteral("2"));
    // Raising the limit lets setText keep all eight characters. Post must then throw
    // EDatabaseError while keeping the record in Edit and the text in the edit. Cancel restores
    // A01.
    code->setMaxLength(32767);
    code->setText(QStringLiteral("ABCDEFGH"));
    EXPECT_THROW(data.dataSet.post(), qor::EDatabaseError);
    EXPECT_EQ(data.dataSet.state(), DataSetState::Edit);
    EXPECT_EQ(code->text(), QStringLiteral("ABCDEFGH"));
    data.dataSet.cancel();
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("A01"));
}

TEST_F(UrEditData, RefusedTextStaysWithTheFocusAndNothingIsPosted)
{
    struct Case {
        const char *text;
        const char *messagePart;
    };
    // Texts QTY refuses: letters, a number followed by a letter, and an eleven-digit number. The
    // error message must quote the refused text.
    const Case cases[] = {{"abc", "abc"}, {"12x", "12x"}, {"99999999999", "99999999999"}};
    for (const Case &c : cases) {
        // The list is cleared for each case so that exactly one error can be asserted; ASSERT
        // stops the case before errors[0] is read from an empty list.
        errors.clear();
        typeInto(qty, QString::fromLatin1(c.text));
        QTest::keyClick(qty, Qt::Key_Tab);
        ASSERT_EQ(errors.size(), 1) << c.text;
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.messagePart))) << errors[0].toStdString();
        EXPECT_EQ(qty->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(qty->hasFocus());
        EXPECT_EQ(data.field("QTY")->asInteger(), 5);
        // Saving now stops before anything is stored.
        EXPECT_ANY_THROW(data.dataSet.post());
        EXPECT_EQ(data.dataSet.state(), DataSetState::Edit);
        data.dataSet.cancel();
        EXPECT_EQ(data.field("QTY")->asInteger(), 5);
    }
}

TEST_F(UrEditData, ValidationHandlerRefusalKeepsTheText)
{
    // The validation handler throws for any text starting with X. Its message must reach errors
    // unchanged, and the field keeps A01.
    data.field("CODE")->setOnValidate([](qor::Field *field) {
        if (field->asString().startsWith(QLatin1Char('X')))
            throw qor::Exception(QStringLiteral("科目代號不存在"));
    });
    typeInto(code, QStringLiteral("X1"));
    QTest::keyClick(code, Qt::Key_Tab);
    ASSERT_EQ(errors, QStringList{QStringLiteral("科目代號不存在")});
    EXPECT_EQ(code->text(), QStringLiteral("X1"));
    EXPECT_TRUE(code->hasFocus());
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("A01"));

    // Corrected, it goes through.
    typeInto(code, QStringLiteral("B1"));
    QTest::keyClick(code, Qt::Key_Tab);
    // The corrected text adds no second error and is written to the field.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("B1"));
}

TEST_F(UrEditData, OnExitFollowsAnAcceptedTextOnly)
{
    QStringList events;
    // OnEnter fires as soon as typeInto gives the edit focus. The refused Tab raises no OnExit, so
    // only "enter" is recorded. After the accepted Tab, the last event is "exit".
    qty->setOnEnter([&](QObject *) { events.append(QStringLiteral("enter")); });
    qty->setOnExit([&](QObject *) { events.append(QStringLiteral("exit")); });
    typeInto(qty, QStringLiteral("x"));
    QTest::keyClick(qty, Qt::Key_Tab); // refused: no exit, the focus stays
    EXPECT_EQ(events, QStringList{QStringLiteral("enter")});
    typeInto(qty, QStringLiteral("8"));
    QTest::keyClick(qty, Qt::Key_Tab);
    EXPECT_EQ(events.last(), QStringLiteral("exit"));
    EXPECT_EQ(data.field("QTY")->asInteger(), 8);
}

TEST_F(UrEditData, EscapeBringsTheFieldValueBack)
{
    typeInto(code, QStringLiteral("QQ"));
    // Escape replaces the typed text with the field's value, so the Tab that follows writes A01
    // back unchanged.
    QTest::keyClick(code, Qt::Key_Escape);
    EXPECT_EQ(code->text(), QStringLiteral("A01"));
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(data.field("CODE")->asString(), QStringLiteral("A01"));
}

TEST_F(UrEditData, KeysThatCannotChangeTheFieldAreRefused)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    // Four separate ways of forbidding a change. In each one, typing and Backspace leave A01 in
    // the edit and the data set in Browse.
    const Case cases[] = {
        {"read-only edit", [this] { code->setDataReadOnly(true); }},
        {"read-only field", [this] { data.field("CODE")->setReadOnly(true); }},
        {"read-only dataset", [this] { data.dataSet.setReadOnly(true); }},
        {"no auto edit", [this] { data.source.setAutoEdit(false); }},
    };
    for (const Case &c : cases) {
        c.arrange();
        typeInto(code, QStringLiteral("ZZ"));
        QTest::keyClick(code, Qt::Key_Backspace);
        EXPECT_EQ(code->text(), QStringLiteral("A01")) << c.what;
        EXPECT_EQ(data.dataSet.state(), DataSetState::Browse) << c.what;
        // All four settings are reset after every case, so each case tests only its own
        // arrangement.
        code->setDataReadOnly(false);
        data.field("CODE")->setReadOnly(false);
        data.dataSet.setReadOnly(false);
        data.source.setAutoEdit(true);
    }
}

TEST_F(UrEditData, DataSourceGoingAwayLeavesAnEmptyEdit)
{
    auto source = std::make_unique<qor::DataSource>();
    source->setDataSet(&data.dataSet);
    code->setDataSource(source.get());
    EXPECT_EQ(code->text(), QStringLiteral("A01"));
    // Destroying the data source must detach it from the edit, which then reads nullptr and shows
    // empty text.
    source.reset();
    EXPECT_EQ(code->dataSource(), nullptr);
    EXPECT_EQ(code->text(), QString());
}

TEST_F(UrEditData, DataTextShowsTheDisplayTextAndFollowsTheRecord)
{
    auto *name = new TurDBText(panel.get());
    name->SetDataSource(&data.source);
    name->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(name->text(), QStringLiteral("螺絲"));
    // The data text asks for the display text: the handler wraps it only when display is true. The
    // '&' is shown literally, not taken as an accelerator.
    data.field("NAME")->setOnGetText([](qor::Field *field, QString &text, bool display) {
        text = display ? QStringLiteral("【") + field->asString() + QStringLiteral("】")
                       : field->asString();
    });
    data.dataSet.edit();
    data.field("NAME")->setAsString(QStringLiteral("墊片 & 螺帽"));
    EXPECT_EQ(name->text(), QStringLiteral("【墊片 & 螺帽】")); // "&" shown as it is
    data.dataSet.cancel();
    EXPECT_EQ(name->text(), QStringLiteral("【螺絲】"));
    // An unknown field name gives empty text rather than an error.
    name->SetDataField(QStringLiteral("NOSUCH"));
    EXPECT_EQ(name->text(), QString());
}

TEST_F(UrEditData, FocusedEditShowsTheEditTextOthersTheDisplayText)
{
    // With these formats, 1234 reads "1,234" while the edit is unfocused and "1234" while it has
    // focus. It switches back when the focus moves to the plain edit.
    data.field("QTY")->setDisplayFormat(QStringLiteral("#,##0"));
    data.field("QTY")->setEditFormat(QStringLiteral("0"));
    data.dataSet.edit();
    data.field("QTY")->setAsInteger(1234);
    data.dataSet.post();
    EXPECT_EQ(qty->text(), QStringLiteral("1,234"));
    qty->setFocus();
    EXPECT_EQ(qty->text(), QStringLiteral("1234"));
    other->setFocus();
    EXPECT_EQ(qty->text(), QStringLiteral("1,234"));
}

TEST_F(UrEditData, DataTextLetsGoOfADataSourceThatGoesAway)
{
    auto source = std::make_unique<qor::DataSource>();
    source->setDataSet(&data.dataSet);
    auto *name = new TurDBText(panel.get());
    name->SetDataSource(source.get());
    name->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(name->text(), QStringLiteral("螺絲"));
    // The same detach rule as the edit: after the source is destroyed, DataSource() reads nullptr
    // and the text is empty.
    source.reset();
    EXPECT_EQ(name->DataSource(), nullptr);
    EXPECT_EQ(name->text(), QString());
}

TEST_F(UrEditData, DataTextHasTheModuleLook)
{
    auto *name = new TurDBText(panel.get());
    EXPECT_FALSE(name->autoSize());
    EXPECT_EQ(name->height(), 17);
    EXPECT_FALSE(name->showAccelChar());
    EXPECT_EQ(name->bevelKind(), qor::Bevels::bkSoft);
    EXPECT_EQ(name->bevelOuter(), qor::Bevels::bvLowered);
    EXPECT_EQ(name->bevelInner(), qor::Bevels::bvSpace);
    name->SetCaption(QStringLiteral("名稱"));
    name->setGeometry(192, 20, 130, 19);
    name->show(); // Qt tells a control that is not shown of its new place when it shows
    // right() is the label's last pixel, so right()+1 is the first pixel past it. The label
    // therefore ends three pixels left of x = 192: its right() is 188.
    EXPECT_EQ(name->BoundLabel()->geometry().right() + 1 + 3, 192);
}

// --- mask edit

class UrMaskEdit : public UrEditData
{
};

TEST_F(UrMaskEdit, EnteredTextIsTheTextAtEntryOrAsSetByProgram)
{
    auto *edit = new TurMaskEdit(panel.get());
    edit->setGeometry(100, 200, 100, 20);
    edit->show();
    // EnteredText is taken when the text is set by program or when focus enters. Typing "D" leaves
    // it at "ABC". Leaving and re-entering takes a new copy equal to the current text, which the
    // "Text" property also reads.
    edit->setControlText(QStringLiteral("ABC"));
    EXPECT_EQ(edit->EnteredText(), QStringLiteral("ABC"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("D"));
    EXPECT_EQ(edit->EnteredText(), QStringLiteral("ABC"));
    other->setFocus();
    edit->setFocus();
    EXPECT_EQ(edit->EnteredText(), edit->text());
    EXPECT_EQ(edit->property("Text").toString(), edit->text());
}

TEST_F(UrMaskEdit, DateMaskRefusesIncompleteAndImpossibleDates)
{
    struct Case {
        const char *typed;
        bool refused;
    };
    const Case cases[] = {
        {"20240229", false}, // leap day
        {"20230229", true},  // no such day
        {"20231301", true},  // no such month
        {"2023", true},      // incomplete
        {"", false},         // left blank
    };
    // A fresh edit per case, deleted at the end, so one case's mask state or focus cannot carry
    // over into the next.
    for (const Case &c : cases) {
        auto *edit = new TurMaskEdit(panel.get());
        edit->setEditMask(QStringLiteral("!0000/00/00;1;_"));
        edit->setDateFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setGeometry(100, 200, 100, 20);
        edit->show();
        errors.clear();
        edit->setFocus();
        // Home puts the cursor at the start of the mask before the digits are typed.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Marked modified so that leaving the edit checks the text even in the blank case, where
        // no digit was typed.
        edit->setModified(true);
        // The text before leaving is kept, to show that neither an accepted nor a refused date is
        // altered on exit.
        const QString typed = edit->text();
        other->setFocus();
        EXPECT_EQ(errors.size(), c.refused ? 1 : 0) << c.typed;
        EXPECT_EQ(edit->hasFocus(), c.refused) << c.typed;
        EXPECT_EQ(edit->text(), typed) << c.typed;
        delete edit;
    }
}

TEST_F(UrMaskEdit, EscapeBringsBackTheTextOfEntry)
{
    auto *edit = new TurMaskEdit(panel.get());
    edit->setGeometry(100, 200, 100, 20);
    edit->show();
    // Escape brings back the text the edit had when focus entered, not an empty text.
    edit->setControlText(QStringLiteral("原本"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("原本"));
}

} // namespace
