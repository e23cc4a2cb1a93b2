/*
 * Tests MethodRef as a wrapper around registered host event handlers. An empty ref, or one built
 * from an empty function, reports no handler. as<T>() returns the function only for the event type
 * it was built from.
 */
#include "platform/core/host_events.h"

#include <gtest/gtest.h>

using namespace qor;

TEST(MethodRef, RegisteredEventTypesAreMethodKindAndPlainTypesAreNot)
{
    registerHostEventTypes();
    EXPECT_TRUE(isMethodType(QMetaType::fromType<TLoadDataEvent>()));
    EXPECT_FALSE(isMethodType(QMetaType::fromType<QString>()));
}

TEST(MethodRef, EmptyFunctionCountsAsNoHandler)
{
    registerHostEventTypes();
    EXPECT_TRUE(MethodRef().isEmpty());
    EXPECT_TRUE(MethodRef::of(TLoadDataEvent()).isEmpty());
    QString reply;
    auto ref =
        MethodRef::of(TLoadDataEvent([](QObject *, int kind, const QString &req, QString &out) {
            out = req + QString::number(kind);
        }));
    ASSERT_FALSE(ref.isEmpty());
    // The handler appends the kind to the request, so "110001005" with kind 9 writes "1100010059"
    // into reply.
    ref.as<TLoadDataEvent>()(nullptr, 9, "110001005", reply);
    EXPECT_EQ(reply, "1100010059");
    EXPECT_FALSE(ref.as<TLoadFormEvent>()); // a different event type gives no handler
}
