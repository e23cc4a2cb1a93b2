/*
 * Exercises DataSet behaviour on ClientDataSet objects, mostly built by the shared test helpers:
 * the order in which notify events fire for open, close, scroll, insert, edit, post, cancel and
 * delete, and what an exception raised from an event does to the state. Other tests cover
 * navigation limits, state checks and their messages, required fields, field lookup, bookmarks,
 * calculated and lookup fields, and default versus persistent fields. EventLog hooks a handler
 * onto every event through its property name, so a test can take the names fired since the last
 * take. Two tests subclass ClientDataSet so that storing or deleting a row fails, and check the
 * post and delete error events.
 */
#include "data_test_support.h"

#include "platform/core/exceptions.h"
#include "platform/data/data_set.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace
{

// Records every dataset event by name.
struct EventLog {
    QStringList events;

    // Sets each of the 17 event properties by name; the ASSERT fails if setProperty rejects a
    // name, so a misnamed property cannot go unnoticed.
    void attach(DataSet &ds)
    {
        const QStringList names = {"BeforeOpen",   "AfterOpen",   "BeforeClose",  "AfterClose",
                                   "BeforeScroll", "AfterScroll", "BeforeEdit",   "AfterEdit",
                                   "BeforeInsert", "AfterInsert", "BeforePost",   "AfterPost",
                                   "BeforeDelete", "AfterDelete", "BeforeCancel", "AfterCancel",
                                   "OnNewRecord"};
        for (const QString &name : names) {
            DataSetNotifyEvent handler = [this, name](DataSet *) { events.append(name); };
            ASSERT_TRUE(ds.setProperty(name.toLatin1(), QVariant::fromValue(handler)))
                << name.toStdString();
        }
    }
    // Returns the names logged since the last call and clears them, so each check sees the events
    // of one operation only.
    QStringList take()
    {
        QStringList result = events;
        events.clear();
        return result;
    }
};

} // namespace

TEST(DataSet, OperationsRunEventsInTheOriginalOrder)
{
    auto ds = makeItems();
    addItem(*ds, "A", "first");
    addItem(*ds, "B", "second");
    EventLog log;
    log.attach(*ds);

    // Closing fires only the close pair.
    ds->close();
    EXPECT_EQ(log.take(), QStringList({"BeforeClose", "AfterClose"}));

    // Replacing the definitions leaves one String field, CODE, for the reopened dataset.
    ds->fieldDefs().clear();
    ds->fieldDefs().add("CODE", FieldType::String, 10);
    ds->createDataSet();
    EXPECT_EQ(log.take(), QStringList({"BeforeOpen", "AfterOpen"})) << "empty: no AfterScroll";

    ds->append();
    // On the empty dataset BeforeScroll comes before OnNewRecord, and AfterScroll comes after
    // AfterInsert.
    EXPECT_EQ(log.take(), QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                       "AfterScroll"}));
    ds->fieldByName("CODE")->setAsString("X");
    ds->post();
    // A post fires only the post pair, with no scroll.
    EXPECT_EQ(log.take(), QStringList({"BeforePost", "AfterPost"}));

    ds->edit();
    EXPECT_EQ(log.take(), QStringList({"BeforeEdit", "AfterEdit"}));
    ds->cancel();
    EXPECT_EQ(log.take(), QStringList({"BeforeCancel", "AfterCancel"}));

    ds->remove();
    // Removing moves to another record, so a scroll pair surrounds AfterDelete.
    EXPECT_EQ(log.take(),
              QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
}

TEST(DataSet, ScrollingLeavesEditModeByPostingOrCancelling)
{
    auto ds = makeItems();
    addItem(*ds, "A", "first");
    addItem(*ds, "B", "second");
    ds->first();
    EventLog log;
    log.attach(*ds);

    ds->edit();
    ds->fieldByName("NAME")->setAsString("changed");
    log.take();
    // Scrolling with a pending change posts it before moving.
    ds->next();
    EXPECT_EQ(log.take(), QStringList({"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    // The posted change stays in the first record.
    EXPECT_EQ(column(*ds, "NAME"), QStringList({"changed", "second"}));

    // Edit again without changing anything, so the scroll below cancels instead of posting.
    ds->edit();
    log.take();
    ds->prior(); // nothing changed: cancelled
    EXPECT_EQ(log.take(),
              QStringList({"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}));
}

TEST(DataSet, ExceptionInBeforeEventStopsTheOperationAndKeepsTheState)
{
    auto ds = makeItems();
    addItem(*ds, "A", "first");
    int afterCalls = 0;
    // One counter shared by four After events; only operations that complete should increment it.
    DataSetNotifyEvent after = [&](DataSet *) { ++afterCalls; };
    ds->setAfterEdit(after);
    ds->setAfterInsert(after);
    ds->setAfterDelete(after);
    ds->setAfterPost(after);

    ds->setBeforeEdit([](DataSet *) { throw EDatabaseError("no edit"); });
    EXPECT_THROW(ds->edit(), EDatabaseError);
    // The refused edit leaves the dataset in Browse.
    EXPECT_EQ(ds->state(), DataSetState::Browse);

    // abortSilently raises EAbort, which stops the append just as an EDatabaseError would and
    // leaves one record.
    ds->setBeforeInsert([](DataSet *) { abortSilently(); });
    EXPECT_THROW(ds->append(), EAbort);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->recordCount(), 1);

    ds->setBeforeDelete([](DataSet *) { abortSilently(); });
    EXPECT_THROW(ds->remove(), EAbort);
    EXPECT_EQ(ds->recordCount(), 1);

    // An empty handler clears BeforeEdit so the edit can proceed.
    ds->setBeforeEdit({});
    ds->edit();
    ds->fieldByName("NAME")->setAsString("kept in the buffer");
    ds->setBeforePost([](DataSet *) { abortSilently(); });
    // An aborted post keeps Edit state and the unposted value in the buffer.
    EXPECT_THROW(ds->post(), EAbort);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->fieldByName("NAME")->asString(), "kept in the buffer");
    ds->cancel();
    // Cancelling restores the stored value.
    EXPECT_EQ(ds->fieldByName("NAME")->asString(), "first");
    EXPECT_EQ(afterCalls, 1) << "only the successful edit ran its After event";
}

TEST(DataSet, ExceptionInOnNewRecordCancelsTheInsert)
{
    auto ds = makeItems();
    addItem(*ds, "A", "first");
    // Sets CODE on the new record, then throws.
    ds->setOnNewRecord([](DataSet *d) {
        d->fieldByName("CODE")->setAsString("N");
        throw EDatabaseError("refused");
    });
    EXPECT_THROW(ds->append(), EDatabaseError);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->recordCount(), 1);
    // The new record is discarded and the current record is A again, with its own CODE.
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "A");
}

TEST(DataSet, OnNewRecordSeesTheNewRecordInInsertState)
{
    auto ds = makeItems();
    DataSetState seen = DataSetState::Inactive;
    // Captures the state while OnNewRecord runs.
    ds->setOnNewRecord([&](DataSet *d) {
        seen = d->state();
        d->fieldByName("QTY")->setAsInteger(5);
    });
    ds->append();
    EXPECT_EQ(seen, DataSetState::Insert);
    EXPECT_EQ(ds->fieldByName("QTY")->asInteger(), 5);
    EXPECT_FALSE(ds->modified()) << "defaults do not count as user changes";
}

TEST(DataSet, NavigationAndBoundaries)
{
    auto ds = makeItems();
    // An empty dataset is at both eof and bof.
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->bof());
    EXPECT_TRUE(ds->isEmpty());
    for (const char *code : {"A", "B", "C"})
        addItem(*ds, code, code);
    ds->first();
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->next();
    ds->next();
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "C");
    EXPECT_FALSE(ds->eof());
    ds->next();
    // Moving past the last record sets eof but stays on C.
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "C");
    // From record 3, moving by -5 stops at record 1; the return value is the distance actually
    // moved, -2, and bof is set.
    EXPECT_EQ(ds->moveBy(-5), -2);
    EXPECT_TRUE(ds->bof());
    ds->last();
    EXPECT_EQ(ds->recNo(), 3);
    // Record numbers start at 1, so 2 is B.
    ds->setRecNo(2);
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "B");

    QStringList walked;
    ds->first();
    // The usual walk: next on the last record sets eof, ending the loop after C.
    while (!ds->eof()) {
        walked.append(ds->fieldByName("CODE")->asString());
        ds->next();
    }
    EXPECT_EQ(walked, QStringList({"A", "B", "C"}));
}

TEST(DataSet, InsertPutsTheRecordBeforeTheCurrentOne)
{
    auto ds = makeItems();
    addItem(*ds, "A", "");
    addItem(*ds, "C", "");
    ds->last();
    // Inserting on C puts the new record before it; while unposted it has record number 0.
    ds->insert();
    EXPECT_EQ(ds->recNo(), 0);
    ds->fieldByName("CODE")->setAsString("B");
    ds->post();
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "B");
    // After the post the new record is number 2, between A and C, and stays current.
    EXPECT_EQ(ds->recNo(), 2);
}

TEST(DataSet, CancelOfInsertReturnsToThePreviousRecord)
{
    auto ds = makeItems();
    addItem(*ds, "A", "");
    addItem(*ds, "B", "");
    ds->first();
    // Appending from A; the unposted record is not counted.
    ds->append();
    EXPECT_EQ(ds->recordCount(), 2);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 2);
    // Cancel lands on B, the last posted record, not on A where the append started.
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "B");
}

TEST(DataSet, StateRules)
{
    auto ds = makeItems();
    addItem(*ds, "A", "");
    try {
        // Assigning in Browse state throws, and the message is prefixed with the dataset's object
        // name.
        ds->fieldByName("CODE")->setAsString("X");
        FAIL() << "assignment in browse state";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsItems: Dataset not in edit or insert mode");
    }
    try {
        ds->post();
        FAIL() << "post in browse state";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsItems: Dataset not in edit or insert mode");
    }
    // A read-only dataset refuses edit.
    ds->setReadOnly(true);
    EXPECT_THROW(ds->edit(), EDatabaseError);
    ds->setReadOnly(false);

    ds->remove();
    EXPECT_TRUE(ds->isEmpty());
    try {
        // Removing from an empty dataset throws with its own message.
        ds->remove();
        FAIL() << "delete on an empty dataset";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsItems: Cannot perform this operation on an empty dataset");
    }
    ds->edit(); // an empty dataset inserts instead
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    ds->cancel();

    ds->close();
    // A closed dataset refuses navigation, while recordCount just returns 0.
    EXPECT_THROW(ds->first(), EDatabaseError);
    EXPECT_EQ(ds->recordCount(), 0);
}

TEST(DataSet, RequiredFieldsStopThePostNamingTheDisplayLabel)
{
    auto ds = makeItems();
    Field *name = ds->fieldByName("NAME");
    name->setRequired(true);
    name->setDisplayLabel("品名");
    ds->append();
    ds->fieldByName("CODE")->setAsString("A");
    try {
        ds->post();
        FAIL() << "posted without the required field";
    } catch (const EDatabaseError &e) {
        // The message uses the display label and, unlike the state errors, carries no dataset
        // prefix.
        EXPECT_EQ(e.message(), "Field '品名' must have a value");
    }
    // The failed post keeps Insert state so the caller can still fill in the field.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    name->setReadOnly(true); // read-only fields are not checked
    EXPECT_NO_THROW(ds->post());
}

TEST(DataSet, FieldByNameNamesTheDatasetAndFieldLookupIgnoresCase)
{
    auto ds = makeItems();
    // findField ignores case and returns the same Field object; for an unknown name it returns
    // nullptr, while fieldByName throws.
    EXPECT_EQ(ds->findField("code"), ds->fieldByName("CODE"));
    EXPECT_EQ(ds->findField("nothing"), nullptr);
    try {
        ds->fieldByName("JDF999");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsItems: Field 'JDF999' not found");
    }
}

TEST(DataSet, FieldValuesByNameReadAndWriteSeveralFields)
{
    auto ds = makeItems();
    ds->append();
    // Names are separated by semicolons, with one value per name in order.
    ds->setFieldValues("CODE;NAME", QVariantList{"K1", "Key one"});
    ds->post();
    EXPECT_EQ(ds->fieldValues("NAME").toString(), "Key one");
    // A space after the semicolon is accepted; one name returns a plain value and several return a
    // list.
    EXPECT_EQ(ds->fieldValues("CODE; NAME").toList(), (QVariantList{"K1", "Key one"}));
}

TEST(DataSet, BookmarksSurviveReorderingAndDetectDeletedRecords)
{
    auto ds = makeItems();
    for (const char *code : {"C", "A", "B"})
        addItem(*ds, code, code);
    ds->first();
    ds->next(); // A
    // Records were added as C, A, B, so the second record and the bookmark are A.
    const DataSet::Bookmark mark = ds->getBookmark();
    // Sorting by CODE moves A to the front; the bookmark must still find it.
    ds->setIndexFieldNames("CODE");
    ds->last();
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "A");
    EXPECT_TRUE(ds->bookmarkValid(mark));
    // Removing the bookmarked record makes the bookmark invalid, so going to it throws; a
    // default-constructed bookmark is never valid.
    ds->remove();
    EXPECT_FALSE(ds->bookmarkValid(mark));
    EXPECT_THROW(ds->gotoBookmark(mark), EDatabaseError);
    EXPECT_FALSE(ds->bookmarkValid(DataSet::Bookmark()));
}

TEST(DataSet, CalculatedFieldsAreComputedInTheCalculationState)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->fieldDefs().add("QTY", FieldType::Integer);
    // Fields attached before createDataSet are persistent, so no default fields are made: QTY
    // matches a definition and TWICE, being Calculated, needs none.
    auto qty = createField(FieldType::Integer);
    qty->setFieldName("QTY");
    qty->setDataSet(ds.get());
    auto twice = createField(FieldType::Integer);
    twice->setFieldName("TWICE");
    twice->setFieldKind(FieldKind::Calculated);
    twice->setDataSet(ds.get());
    QList<DataSetState> states;
    // Records the state on each call and writes TWICE from QTY, so 21 gives 42.
    ds->setOnCalcFields([&](DataSet *d) {
        states.append(d->state());
        d->fieldByName("TWICE")->setAsInteger(d->fieldByName("QTY")->asInteger() * 2);
    });
    ds->createDataSet();
    ds->append();
    qty->setAsInteger(21);
    EXPECT_EQ(twice->asInteger(), 42) << "recomputed on change while editing";
    ds->post();
    EXPECT_EQ(twice->asInteger(), 42);
    // At least one call ran in CalcFields state, and the dataset is back in Browse afterwards.
    EXPECT_TRUE(states.contains(DataSetState::CalcFields));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_FALSE(twice->canModify()) << "calculated fields are computed, not edited";
    EXPECT_TRUE(qty->canModify());
}

TEST(DataSet, LookupFieldsReadFromTheLookupDataset)
{
    auto names = makeItems("cdsNames");
    addItem(*names, "A1", "Apple");
    addItem(*names, "B1", "Banana");
    auto ds = std::make_unique<ClientDataSet>();
    ds->fieldDefs().add("CODE", FieldType::String, 10);
    auto code = createField(FieldType::String);
    code->setFieldName("CODE");
    code->setDataSet(ds.get());
    auto name = createField(FieldType::String);
    name->setFieldName("CODE_NAME");
    name->setFieldKind(FieldKind::Lookup);
    // CODE_NAME takes NAME from the row of names whose CODE equals this record's CODE, so B1 gives
    // Banana.
    name->setLookupDataSet(names.get());
    name->setKeyFields("CODE");
    name->setLookupKeyFields("CODE");
    name->setLookupResultField("NAME");
    name->setDataSet(ds.get());
    ds->createDataSet();
    ds->append();
    code->setAsString("B1");
    ds->post();
    EXPECT_EQ(name->asString(), "Banana");
}

TEST(DataSet, EventsAreReadSavedClearedAndRestoredByPropertyName)
{
    // The framework suspends a dataset's 13 events through their published names.
    const QStringList names = {"AfterScroll", "AfterEdit",   "AfterInsert",  "AfterOpen",
                               "AfterPost",   "AfterDelete", "BeforeEdit",   "BeforeInsert",
                               "BeforeOpen",  "BeforePost",  "BeforeDelete", "OnCalcFields",
                               "OnNewRecord"};
    auto ds = makeItems();
    int calls = 0;
    // Every handler increments the same counter, so any event that fires shows up in calls.
    for (const QString &name : names)
        ds->setProperty(name.toLatin1(),
                        QVariant::fromValue(DataSetNotifyEvent([&](DataSet *) { ++calls; })));
    QList<QVariant> saved;
    for (const QString &name : names) {
        const int index = ds->metaObject()->indexOfProperty(name.toLatin1());
        ASSERT_GE(index, 0) << name.toStdString();
        const QMetaProperty property = ds->metaObject()->property(index);
        // Each property's type must be a method type, and the value read back must not be empty.
        EXPECT_TRUE(isMethodType(property.metaType())) << name.toStdString();
        saved.append(property.read(ds.get()));
        EXPECT_FALSE(isEmptyMethod(saved.last()));
        // Writing an empty handler silences that event.
        property.write(ds.get(), QVariant::fromValue(DataSetNotifyEvent()));
    }
    addItem(*ds, "A", "silent");
    // With every event cleared, adding a record fires none.
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < names.size(); ++i)
        ds->setProperty(names.at(i).toLatin1(), saved.at(i));
    addItem(*ds, "B", "heard");
    EXPECT_GT(calls, 0);
    // The restored AfterPost handler is set again.
    EXPECT_TRUE(ds->afterPost());
}

TEST(DataSet, PostErrorEventCanRetry)
{
    // A derived dataset whose store refuses the first post.
    class Refusing : public ClientDataSet
    {
    public:
        int refusals = 1;

    protected:
        // rowPosted is where post stores the row; the first refusals calls throw before storing.
        // With 1, the first call sees 1 > 0 and throws, leaving 0; the next call stores.
        void rowPosted(DataRow &row, bool inserted, const QVariantList &before) override
        {
            if (refusals-- > 0)
                throw EDatabaseError("disk full");
            ClientDataSet::rowPosted(row, inserted, before);
        }
    };
    Refusing ds;
    ds.fieldDefs().add("CODE", FieldType::String, 10);
    ds.createDataSet();
    QStringList errors;
    // Retry makes post store the row again; the second attempt succeeds, so there is one error and
    // one record.
    ds.setOnPostError([&](DataSet *, const Exception &e, DataAction &action) {
        errors.append(e.message());
        action = DataAction::Retry;
    });
    ds.append();
    ds.fieldByName("CODE")->setAsString("A");
    ds.post();
    EXPECT_EQ(errors, QStringList({"disk full"}));
    EXPECT_EQ(ds.recordCount(), 1);

    ds.refusals = 1;
    ds.setOnPostError({});
    ds.append();
    ds.fieldByName("CODE")->setAsString("B");
    // Without a handler the store's exception reaches the caller.
    EXPECT_THROW(ds.post(), EDatabaseError);
    EXPECT_EQ(ds.state(), DataSetState::Insert) << "a failed post keeps the record";
    EXPECT_EQ(ds.fieldByName("CODE")->asString(), "B");
    // refusals dropped to 0 on the failed attempt, so this post stores B.
    ds.post();
    EXPECT_EQ(column(ds, "CODE"), QStringList({"A", "B"}));
}

TEST(DataSet, PersistentFieldWithoutDefinitionFailsTheOpen)
{
    ClientDataSet ds;
    ds.setObjectName("cdsMaster");
    ds.fieldDefs().add("CODE", FieldType::String, 10);
    Field *f = createField(FieldType::String);
    f->setFieldName("MISSING");
    f->setDataSet(&ds);
    try {
        // The persistent field MISSING has no definition, so the open fails with the
        // dataset-prefixed message.
        ds.createDataSet();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsMaster: Field 'MISSING' not found");
    }
    EXPECT_FALSE(ds.active());
    // The dataset stays closed and keeps its one persistent field.
    EXPECT_EQ(ds.fieldCount(), 1);
}

TEST(DataSet, DefaultFieldsComeAndGoWithOpenAndClose)
{
    auto ds = makeItems();
    // With no persistent fields, opening creates fields from the definitions in their order, and
    // closing removes them.
    EXPECT_TRUE(ds->defaultFields());
    EXPECT_EQ(ds->fieldNames(), QStringList({"CODE", "NAME", "QTY", "AMOUNT"}));
    ds->close();
    EXPECT_EQ(ds->fieldCount(), 0);
}

TEST(DataSet, DeleteErrorEventCanTurnAFailureIntoASilentAbort)
{
    class Refusing : public ClientDataSet
    {
    protected:
        // Every delete fails at the store.
        void rowDeleted(std::unique_ptr<DataRow>) override { throw EDatabaseError("locked"); }
    };
    Refusing ds;
    ds.fieldDefs().add("CODE", FieldType::String, 10);
    ds.createDataSet();
    ds.append();
    ds.fieldByName("CODE")->setAsString("A");
    ds.post();
    // Without a handler the error reaches the caller and the state returns to Browse.
    EXPECT_THROW(ds.remove(), EDatabaseError);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.append();
    ds.fieldByName("CODE")->setAsString("B");
    ds.post();
    QString seen;
    // Abort turns the failure into EAbort, after the handler has seen the store's message.
    ds.setOnDeleteError([&](DataSet *, const Exception &e, DataAction &action) {
        seen = e.message();
        action = DataAction::Abort;
    });
    EXPECT_THROW(ds.remove(), EAbort);
    EXPECT_EQ(seen, "locked");
}
