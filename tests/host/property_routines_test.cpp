/*
 * Tests the by-name property routines on a Qt object whose properties cover a string, an int, a
 * bool, an enum and a TNotifyEvent event. The routines go through Qt's meta-object property names,
 * matching case exactly. The value routines give empty or zero results, or do nothing, for a null
 * object or an empty or unknown name. Bools and enums are read and written as ordinals and event
 * properties are left alone by them. GetMethodPropByName and SetMethodPropByName move events as
 * MethodRef values, also between two RecordingHost objects, after registerHostEventTypes has made
 * the event types known.
 */
#include "host/property_routines.h"
#include "platform/core/exceptions.h"
#include "recording_host.h"

#include <gtest/gtest.h>

namespace
{

// A Q_OBJECT class in a source file, which is why the moc output is included at the end.
class Sample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(bool Enabled MEMBER enabled)
    Q_PROPERTY(Shade Colour MEMBER colour)
    Q_PROPERTY(TNotifyEvent OnChange READ getOnChange WRITE setOnChange)
public:
    // Darker has ordinal 2 and Dark ordinal 1, the numbers the ordinal routines read and write
    // below.
    enum Shade { Light, Dark, Darker };
    Q_ENUM(Shade)
    QString text = "hello";
    int count = 42;
    bool enabled = true;
    Shade colour = Darker;
    TNotifyEvent onChange;
    TNotifyEvent getOnChange() const { return onChange; }
    void setOnChange(const TNotifyEvent &e) { onChange = e; }
};

} // namespace

TEST(PropertyRoutines, ReadValuesByName)
{
    // Event types are registered before any property of event type is touched.
    qor::registerHostEventTypes();
    Sample s;
    EXPECT_EQ(GetStrPropByName(&s, "Text"), "hello");
    EXPECT_EQ(GetOrdPropByName(&s, "Count"), 42);
    // A true bool reads as ordinal 1.
    EXPECT_EQ(GetOrdPropByName(&s, "Enabled"), 1);
    EXPECT_EQ(GetOrdPropByName(&s, "Colour"), 2);
    EXPECT_TRUE(HasPropByName(&s, "OnChange"));
    EXPECT_TRUE(HasPropByName(&s, "objectName")); // inherited properties count
}

TEST(PropertyRoutines, MissingObjectNameOrPropertyGivesEmptyValues)
{
    Sample s;
    struct Case {
        const QObject *object;
        const char *name;
    };
    // The last case is "text" in lower case, which misses the "Text" property because names match
    // case exactly.
    const Case cases[] = {{nullptr, "Text"}, {&s, ""}, {&s, "NoSuch"}, {&s, "text"}};
    for (const auto &c : cases) {
        EXPECT_EQ(GetStrPropByName(c.object, c.name), "") << c.name;
        EXPECT_EQ(GetOrdPropByName(c.object, c.name), 0) << c.name;
        EXPECT_FALSE(HasPropByName(c.object, c.name)) << c.name;
        EXPECT_TRUE(GetMethodPropByName(c.object, c.name).isEmpty()) << c.name;
    }
    // None of these writes finds a target, so the text keeps its starting value.
    SetStrPropByName(nullptr, "Text", "x");
    SetOrdPropByName(&s, "NoSuch", 5);
    SetStrPropByName(&s, "", "x");
    EXPECT_EQ(s.text, "hello");
}

TEST(PropertyRoutines, WritesValuesByName)
{
    Sample s;
    SetStrPropByName(&s, "Text", "新值");
    SetOrdPropByName(&s, "Count", -7);
    // Ordinal 0 writes false and ordinal 1 writes the enum value Dark.
    SetOrdPropByName(&s, "Enabled", 0);
    SetOrdPropByName(&s, "Colour", 1);
    EXPECT_EQ(s.text, "新值");
    EXPECT_EQ(s.count, -7);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.colour, Sample::Dark);
}

TEST(PropertyRoutines, EventsAreMethodKindOnly)
{
    qor::registerHostEventTypes();
    Sample s;
    int calls = 0;
    s.onChange = [&](QObject *) { ++calls; };
    EXPECT_TRUE(GetMethodPropByName(&s, "Text").isEmpty()); // a value is no event
    const qor::MethodRef ref = GetMethodPropByName(&s, "OnChange");
    ASSERT_FALSE(ref.isEmpty());
    // The MethodRef holds the stored handler, so calling it runs the lambda set above.
    ref.as<TNotifyEvent>()(&s);
    EXPECT_EQ(calls, 1);
    // Plain-value routines leave events alone.
    EXPECT_EQ(GetStrPropByName(&s, "OnChange"), "");
    // Writing a string to an event property leaves the handler in place.
    SetStrPropByName(&s, "OnChange", "x");
    EXPECT_TRUE(static_cast<bool>(s.onChange));
}

TEST(PropertyRoutines, SetMethodPropByName)
{
    qor::registerHostEventTypes();
    Sample s;
    int calls = 0;
    SetMethodPropByName(&s, "OnChange",
                        qor::MethodRef::of(TNotifyEvent([&](QObject *) { ++calls; })));
    ASSERT_TRUE(static_cast<bool>(s.onChange));
    s.onChange(nullptr);
    EXPECT_EQ(calls, 1);

    // Copying an event from one object to another, as a host bridge does.
    RecordingHost host;
    RecordingHost other;
    // The handler copied from host still captures host, so calling it through other records the
    // call on host and answers with host's reply.
    SetMethodPropByName(&other, "OnLoadData", GetMethodPropByName(&host, "OnLoadData"));
    QString reply;
    host.dataReply = "from host";
    other.onLoadData()(nullptr, 0, "q", reply);
    EXPECT_EQ(reply, "from host");
    EXPECT_EQ(host.dataCalls.size(), 1);

    // An event given to a value property is ignored.
    SetMethodPropByName(&s, "Text", qor::MethodRef::of(TNotifyEvent([](QObject *) {})));
    EXPECT_EQ(s.text, "hello");
    SetMethodPropByName(&s, "NoSuch", qor::MethodRef());
    // An empty MethodRef clears the handler.
    SetMethodPropByName(&s, "OnChange", qor::MethodRef()); // clears
    EXPECT_FALSE(static_cast<bool>(s.onChange));
    // Unlike the value routines, a null object here throws qor::Exception.
    EXPECT_THROW(SetMethodPropByName(nullptr, "OnChange", qor::MethodRef()), qor::Exception);
}

#include "property_routines_test.moc"
