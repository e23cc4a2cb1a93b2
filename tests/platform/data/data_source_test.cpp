/*
 * Tests how a DataSource passes a dataset's state, scroll, record and field changes on to the
 * links attached to it, and how a FieldDataLink drives edits of one field. Each test builds an
 * items dataset with the support helpers and hangs it on a DataSource. It then attaches a
 * RecordingLink or FieldDataLink through setDataSource and compares what the link saw after each
 * dataset call. RecordingLink::take empties its log, so each expectation covers only the calls
 * made since the previous take. The disabled-controls tests rely on disableControls and
 * enableControls nesting: links hear nothing until every disable has been matched by an enable.
 */
#include "data_test_support.h"

#include "platform/data/data_source.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace
{

// A link that writes down every notification it gets.
class RecordingLink : public DataLink
{
public:
    // Notifications in arrival order; the active and editing entries record the flag as it stood
    // when the notification came, so a log shows the state each one saw.
    QStringList calls;
    // Returns the log and empties it. Calling it once right after attaching throws away the setup
    // notifications.
    QStringList take()
    {
        QStringList result = calls;
        calls.clear();
        return result;
    }

protected:
    void activeChanged() override { calls.append(active() ? "active" : "inactive"); }
    void dataSetChanged() override { calls.append("dataSetChanged"); }
    // The scroll distance is dropped; the tests only check that a scroll was reported.
    void dataSetScrolled(int) override { calls.append("scrolled"); }
    void recordChanged(Field *field) override
    {
        // A null field means the whole record changed, as on entering edit; a field name marks a
        // change to that field alone.
        calls.append(field ? "recordChanged " + field->fieldName() : "recordChanged");
    }
    void editingChanged() override { calls.append(editing() ? "editing" : "not editing"); }
    void updateData() override { calls.append("updateData"); }
    void layoutChanged() override { calls.append("layoutChanged"); }
};

} // namespace

TEST(DataSource, LinksFollowStateRecordAndFieldChanges)
{
    auto ds = makeItems();
    addItem(*ds, "A", "a");
    addItem(*ds, "B", "b");
    DataSource source;
    source.setDataSet(ds.get());
    RecordingLink link;
    link.setDataSource(&source);
    EXPECT_TRUE(link.active());
    // Discards the notifications from attaching, so the first check sees only the scroll.
    link.take();

    // Moving the cursor is reported as a scroll only, not as a full dataSetChanged.
    ds->first();
    EXPECT_EQ(link.take(), QStringList({"scrolled"}));
    ds->edit();
    // Entering edit reports the state first, then a whole-record change with no field.
    EXPECT_EQ(link.take(), QStringList({"editing", "recordChanged"}));
    ds->fieldByName("NAME")->setAsString("changed");
    EXPECT_EQ(link.take(), QStringList({"recordChanged NAME"}));
    ds->post();
    // Posting first asks links to write back pending values (updateData), then leaves edit state,
    // then reports the data change.
    EXPECT_EQ(link.take(), QStringList({"updateData", "not editing", "dataSetChanged"}));
    ds->close();
    // Closing reports inactivity before layoutChanged.
    EXPECT_EQ(link.take(), QStringList({"inactive", "layoutChanged"}));
}

TEST(DataSource, DisabledControlsGetOneDataSetChangeAtTheEnd)
{
    auto ds = makeItems();
    DataSource source;
    source.setDataSet(ds.get());
    RecordingLink link;
    link.setDataSource(&source);
    link.take();
    ds->disableControls();
    // Disabled twice, so a single enableControls below is not enough to resume notifications.
    ds->disableControls();
    addItem(*ds, "A", "a");
    addItem(*ds, "B", "b");
    // These appends and the scroll reach no link while disabled; together they become the single
    // dataSetChanged checked below.
    ds->first();
    EXPECT_TRUE(ds->controlsDisabled());
    ds->enableControls();
    EXPECT_TRUE(link.take().isEmpty()) << "still disabled once";
    ds->enableControls();
    EXPECT_FALSE(ds->controlsDisabled());
    EXPECT_EQ(link.take(), QStringList({"dataSetChanged"}));
    // The extra enable leaves the count at zero, so the following disable still silences links.
    ds->enableControls(); // unbalanced: ignored
    EXPECT_FALSE(ds->controlsDisabled());

    // A state change while disabled is told before the data change.
    ds->disableControls();
    ds->edit();
    ds->enableControls();
    EXPECT_EQ(link.take(), QStringList({"editing", "dataSetChanged"}));
    // Leaves edit state so the dataset ends in browse.
    ds->cancel();
}

TEST(DataSource, EventsAndEnabled)
{
    auto ds = makeItems();
    addItem(*ds, "A", "a");
    DataSource source;
    QStringList events;
    // Each handler receives a sender; events records the order in which the three fire.
    source.setOnStateChange([&](QObject *) { events.append("state"); });
    source.setOnDataChange([&](QObject *, Field *field) {
        events.append(field ? "data " + field->fieldName() : "data");
    });
    source.setOnUpdateData([&](QObject *) { events.append("update"); });
    // Setting DataSet by property name has to reach the same setter as setDataSet, which the
    // equality below checks.
    source.setProperty("DataSet", QVariant::fromValue<QObject *>(ds.get()));
    EXPECT_EQ(source.dataSet(), ds.get());
    EXPECT_EQ(source.state(), DataSetState::Browse);
    events.clear();
    ds->edit();
    ds->fieldByName("CODE")->setAsString("Z");
    ds->post();
    // Trace: edit gives a state change and a whole-record data change; the CODE assignment gives a
    // data change naming CODE; post asks for updateData, then the state returns to browse and the
    // record changes once more.
    EXPECT_EQ(events, QStringList({"state", "data", "data CODE", "update", "state", "data"}));

    RecordingLink link;
    link.setDataSource(&source);
    // Disabling the source makes its links inactive, and the source reports Inactive whatever the
    // dataset's own state.
    source.setEnabled(false);
    EXPECT_FALSE(link.active());
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    source.setEnabled(true);
    EXPECT_TRUE(link.active());
}

TEST(DataSource, FieldDataLinkEditsThroughAutoEdit)
{
    auto ds = makeItems();
    addItem(*ds, "A", "a");
    DataSource source;
    source.setDataSet(ds.get());
    FieldDataLink link;
    QString shown;
    QString typed;
    // Stands in for a bound control's display; it shows empty text once the link has no field.
    link.onDataChange = [&] { shown = link.field() ? link.field()->displayText() : QString(); };
    // Stands in for a control writing its typed text back when the dataset asks for it before
    // posting.
    link.onUpdateData = [&] { link.field()->setAsString(typed); };
    link.setFieldName("NAME");
    link.setDataSource(&source);
    // Attaching with a field name already set fires onDataChange with the current record's value.
    EXPECT_EQ(shown, "a");

    typed = "typed";
    // AutoEdit is on unless turned off, so modify puts the browsing dataset into edit and returns
    // true.
    ASSERT_TRUE(link.modify());
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    ds->post(); // the control's text is written first
    // post fired onUpdateData, so the typed text is what got stored.
    EXPECT_EQ(ds->fieldByName("NAME")->asString(), "typed");
    EXPECT_EQ(shown, "typed");

    source.setAutoEdit(false);
    // With AutoEdit off, modify does not start editing from browse and returns false.
    EXPECT_FALSE(link.modify());
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    link.setReadOnly(true);
    EXPECT_FALSE(link.canModify());

    ds->close();
    // Closing frees the fields, so the link drops its field and onDataChange clears the shown
    // text.
    EXPECT_EQ(link.field(), nullptr);
    EXPECT_EQ(shown, "");
}

TEST(DataSource, FocusControlReachesTheLinkOfTheRequiredField)
{
    auto ds = makeItems();
    ds->fieldByName("NAME")->setRequired(true);
    DataSource source;
    source.setDataSet(ds.get());
    FieldDataLink link;
    int focused = 0;
    link.onFocus = [&] { ++focused; };
    link.setFieldName("NAME");
    link.setDataSource(&source);
    // The appended record leaves the required NAME empty.
    ds->append();
    // post refuses the empty required field and asks the link bound to that field to take focus,
    // exactly once.
    EXPECT_THROW(ds->post(), EDatabaseError);
    EXPECT_EQ(focused, 1);
    // Discards the unposted append.
    ds->cancel();
}

TEST(DataSource, DestroyingEitherSideCutsTheLinks)
{
    auto ds = makeItems();
    auto source = std::make_unique<DataSource>();
    source->setDataSet(ds.get());
    RecordingLink link;
    link.setDataSource(source.get());
    // Destroying the dataset clears the source's pointer to it and makes its links inactive, so
    // nothing keeps a pointer to the freed dataset.
    ds.reset();
    EXPECT_EQ(source->dataSet(), nullptr);
    EXPECT_FALSE(link.active());
    source.reset();
    // Destroying the source likewise detaches the link.
    EXPECT_EQ(link.dataSource(), nullptr);
}

// Closing and opening again while controls are disabled frees the dynamic fields and makes
// new ones: controls must look their fields up again when enabled, or they edit nothing.
TEST(DataSource, FieldsRemadeWhileDisabledAreFoundAgainByTheirLinks)
{
    auto ds = makeItems();
    addItem(*ds, "A", "first");
    DataSource source;
    source.setDataSet(ds.get());
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("NAME");
    ASSERT_EQ(link.field(), ds->fieldByName("NAME"));
    RecordingLink recorder;
    recorder.setDataSource(&source);
    recorder.take();

    // Close and createDataSet here destroy NAME and make a new field object under the same name.
    ds->disableControls();
    ds->close();
    ds->createDataSet();
    addItem(*ds, "B", "second");
    EXPECT_EQ(link.field(), nullptr); // the old field went with the close
    // Because the fields were remade, enabling sends layoutChanged instead of dataSetChanged, and
    // the FieldDataLink finds NAME again.
    ds->enableControls();
    ASSERT_NE(link.field(), nullptr);
    EXPECT_EQ(link.field(), ds->fieldByName("NAME"));
    EXPECT_EQ(link.field()->asString(), "second");
    EXPECT_EQ(recorder.take(), QStringList({"layoutChanged"}));

    // Without fields changing, enabling stays a plain data change.
    ds->disableControls();
    addItem(*ds, "C", "third");
    // The fields are unchanged this time, so the link keeps the same field object.
    ds->enableControls();
    EXPECT_EQ(recorder.take(), QStringList({"dataSetChanged"}));
    EXPECT_EQ(link.field(), ds->fieldByName("NAME"));
}
