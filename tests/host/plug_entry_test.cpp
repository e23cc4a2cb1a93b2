/*
 * Tests the exported StartPlug entry of a test plug library and the helpers behind it:
 * CreatePlugForm, copyLengthPrefixed and the kept failure message. The library is loaded once and
 * StartPlug resolved by name; each call takes an owner and a length-prefixed text and returns a
 * new form named frmPlugTest owned by that owner, or null. Setting FailPlugConstruction or
 * ThrowNonStandard as a property on the owner makes construction fail, and the tests check that no
 * child or widget is left behind and that StartPlugFailure then reports a message.
 */
#include "host/plug_entry.h"
#include "platform/core/components.h"
#include "platform/core/exceptions.h"

#include <QApplication>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *text);

// The test library, loaded once and resolved by name, as a host does.
StartPlugFunction startPlug()
{
    // Both statics are set up on the first call only, so the library stays loaded for the whole
    // test run and every test shares one resolved pointer.
    static QLibrary library(QStringLiteral(QOR_TEST_PLUG_PATH));
    static StartPlugFunction function = [] {
        // A library that cannot be loaded gives a null function, which each test turns into a
        // failed assertion.
        if (!library.load())
            return StartPlugFunction();
        // resolve gives null when no such exported symbol exists.
        return reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
    }();
    return function;
}

// Builds a length-prefixed text: the first byte holds the length and that many 'P' bytes follow,
// for example shortString(3) is "\x03PPP"; the length byte only holds 0 to 255.
QByteArray shortString(int length)
{
    QByteArray text(1, static_cast<char>(length));
    text += QByteArray(length, 'P');
    return text;
}

// The pointer stays valid only while the QByteArray lives; a temporary passed in lives until the
// end of the full expression, which covers the call it feeds.
const unsigned char *bytes(const QByteArray &text)
{
    return reinterpret_cast<const unsigned char *>(text.constData());
}

} // namespace

TEST(PlugEntry, EachCallGivesANewFormOwnedByTheOwner)
{
    ASSERT_TRUE(startPlug()) << "StartPlug not found in " << QOR_TEST_PLUG_PATH;
    QWidget owner;
    const QByteArray name = shortString(7);
    QPointer<QObject> first = startPlug()(&owner, bytes(name));
    QPointer<QObject> second = startPlug()(&owner, bytes(name));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->objectName(), "frmPlugTest");
    EXPECT_TRUE(first->inherits("QWidget"));
    // The owner lists its forms in the order they were made.
    EXPECT_EQ(qor::components(&owner), (QList<QObject *>{first, second}));
    EXPECT_EQ(qor::owner(first), &owner);
    // The owner frees what it owns.
    delete second.data();
    // Deleting one form leaves the other alive and still owned.
    EXPECT_TRUE(first);
}

TEST(PlugEntry, OwnerDestroysItsForms)
{
    ASSERT_TRUE(startPlug());
    QPointer<QObject> form;
    {
        QWidget owner;
        form = startPlug()(&owner, bytes(shortString(0)));
        ASSERT_TRUE(form);
    }
    // Leaving the scope destroyed the owner, and with it the form, so the QPointer is now null.
    EXPECT_FALSE(form);
}

TEST(PlugEntry, TheTextMakesNoDifference)
{
    ASSERT_TRUE(startPlug());
    const QByteArray texts[] = {shortString(0), shortString(1), shortString(255)};
    for (const QByteArray &text : texts) {
        QWidget owner;
        QObject *form = startPlug()(&owner, bytes(text));
        ASSERT_TRUE(form) << text.size();
        EXPECT_EQ(form->objectName(), "frmPlugTest");
        EXPECT_EQ(qor::componentCount(&owner), 1);
    }
    QWidget owner;
    // A null text is accepted as well and still gives a form.
    EXPECT_TRUE(startPlug()(&owner, nullptr)); // no text at all
}

TEST(PlugEntry, AFailingConstructorGivesNullAndLeavesNothingBehind)
{
    ASSERT_TRUE(startPlug());
    for (const char *failure : {"FailPlugConstruction", "ThrowNonStandard"}) {
        QWidget owner;
        owner.setProperty(failure, true);
        // Counted before the call so that a widget made and left without a parent would show up as
        // a rise in the count.
        const int widgetsBefore = QApplication::allWidgets().size();
        EXPECT_EQ(startPlug()(&owner, bytes(shortString(3))), nullptr) << failure;
        EXPECT_EQ(qor::componentCount(&owner), 0) << failure;
        EXPECT_TRUE(owner.children().isEmpty()) << failure;
        EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << failure;
        // The owner still works for the next attempt.
        owner.setProperty(failure, false);
        // Clearing the property makes the same owner produce a form again.
        EXPECT_NE(startPlug()(&owner, bytes(shortString(3))), nullptr);
    }
}

TEST(PlugEntry, CreatePlugFormConsumesEveryException)
{
    QObject owner;
    // Both a standard exception and qor::EAbort are caught inside CreatePlugForm and turned into a
    // null result.
    EXPECT_EQ(CreatePlugForm([](QObject *) -> QObject * { throw std::bad_alloc(); }, &owner),
              nullptr);
    EXPECT_EQ(CreatePlugForm([](QObject *) -> QObject * { throw qor::EAbort(); }, &owner), nullptr);
    // The template form builds a QObject with the owner as its parent.
    QObject *made = CreatePlugForm<QObject>(&owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &owner);
}

TEST(PlugEntry, LengthPrefixedCopy)
{
    qor::ShortStringBuffer buffer;
    // Filling with 0xAA makes any byte the copy did not write easy to spot.
    buffer.fill(0xAA);
    const QByteArray full = shortString(255);
    qor::copyLengthPrefixed(bytes(full), buffer);
    // All 255 bytes after the prefix are copied, so the buffer holds at least 256 bytes.
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[255], 'P');
    // The literal is split so the "\x03" escape ends there; joined, the hex digits "abcdef" would
    // be read as part of the escape.
    const QByteArray three = QByteArray("\x03"
                                        "abcdef");
    qor::copyLengthPrefixed(bytes(three), buffer);
    // Only the three bytes the prefix announces are copied, and the byte after them is zero rather
    // than the fill value.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 5), QByteArray("\x03"
                                                                                       "abc\0",
                                                                                       5));
    // A null source gives an empty text with length 0.
    qor::copyLengthPrefixed(nullptr, buffer);
    EXPECT_EQ(buffer[0], 0);
}

// The entry gives null only, but keeps the failure's message for the host to show.
TEST(PlugEntry, TheLastFailureMessageIsKeptForTheHost)
{
    ASSERT_TRUE(startPlug());
    // The same library file is opened through a second QLibrary to look up the failure function
    // next to StartPlug.
    static QLibrary library(QStringLiteral(QOR_TEST_PLUG_PATH));
    ASSERT_TRUE(library.load());
    using FailureFunction = const char *(*)();
    const auto failure = reinterpret_cast<FailureFunction>(library.resolve("StartPlugFailure"));
    ASSERT_TRUE(failure) << "StartPlugFailure not exported";
    // The empty property is the success case, which leaves an empty message.
    const std::pair<const char *, const char *> cases[] = {
        {"FailPlugConstruction", "The form could not be created"},
        {"ThrowNonStandard", "The window raised an error that has no message."},
        {"", ""},
    };
    for (const auto &[property, message] : cases) {
        SCOPED_TRACE(property);
        QWidget owner;
        if (*property)
            owner.setProperty(property, true);
        const QObject *made = startPlug()(&owner, bytes(shortString(1)));
        // A null result is expected exactly when a failure property was set.
        EXPECT_EQ(made == nullptr, *property != 0);
        EXPECT_STREQ(failure(), message);
    }
    QObject owner;
    // An EAbort thrown inside CreatePlugForm records no message, so LastPlugFailure stays empty.
    CreatePlugForm([](QObject *) -> QObject * { throw qor::EAbort(); }, &owner);
    EXPECT_STREQ(LastPlugFailure(), "");
}
