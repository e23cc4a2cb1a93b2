/*
 * Exercises the data module's save path (ApplyMaster), its refresh and snapshot moves
 * (RefreshFromServer, RestoreFromPhantom, CopyData) and its usage log, against a SQLite file
 * served through the bench's SqlHost. DataModuleApply adds a documents module with date-based
 * numbering. It also adds a hook that, after each number request, lets another client store the
 * number just handed out, so retries can be counted. Each test drives the master dataset as the
 * form would: it sets the mode, appends or edits, and posts. It then checks the server's rows, the
 * master's rows and position, the snapshot (cdsPhantom), the message boxes and the usage log
 * entries, whose index 4 holds the operation code.
 */
#include "dm_radical_fixture.h"

#include <QDate>
#include <QTimer>
#include <memory>

using namespace qor;

namespace
{

// Extends the shared bench with a documents module, a collision hook and helpers for reading
// results; remainingCollisions is the only state the hook keeps between requests.
class DataModuleApply : public DataModule
{
protected:
    // The documents module applying straight from its master, numbering new documents by
    // their date (kind 1) when asked to.
    TdmRvtpx42 *createDocuments(bool autoNumber)
    {
        // Seeds the series so the first number drawn for 20240315 is 2024031500008: the date
        // followed by the next five-digit sequence value.
        exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500007', 'other')");
        auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
        // Follows the same start-up order as createEntries in the bench; the numbering settings
        // below are set only after the field table has been fetched.
        module->DataModuleCreate();
        module->GetFieldTableFromServer();
        module->AutoNumber = autoNumber;
        module->BillStatus.NumberingKind = autoNumber ? 1 : 0;
        // The date read from DOC003 forms the prefix of every drawn number, 20240315 in these
        // tests.
        module->BillStatus.DateField = "DOC003";
        return module;
    }
    // Another client saves the number the module has just been given, each time the module
    // asks for the highest number, as long as collisions remain.
    void collideOnEveryNumber(int collisions)
    {
        // Counts down once per number request; at zero the hook stops interfering, so the next
        // number drawn is kept.
        remainingCollisions = collisions;
        host.afterSql = [this](const QString &sql) {
            // Only number requests are acted on; any other SQL, such as the module's insert,
            // passes through untouched.
            if (!sql.startsWith("select MAXNO") || remainingCollisions == 0)
                return;
            --remainingCollisions;
            // Max plus one is the number just handed out: with 007 stored the module gets 008 and
            // this inserts 008 first, so the module's own insert of 008 collides.
            const qlonglong next =
                scalar("select max(DOC002) from NWFDOC where DOC001 = 'PO'").toLongLong() + 1;
            exec(QStringLiteral("INSERT INTO NWFDOC VALUES ('PO', '%1', 'other')").arg(next));
        };
    }
    // Number requests are recognized by the "select MAXNO" prefix of the SQL texts kept in the
    // host's request log; callers subtract a count taken before the apply so earlier requests are
    // left out.
    int numberRequests() const
    {
        int count = 0;
        for (const QString &sql : host.sqls())
            count += sql.startsWith("select MAXNO") ? 1 : 0;
        return count;
    }
    // Lists a field over all rows in their current order, then returns to the row that was
    // current.
    QStringList keysOf(ClientDataSet *cds, const char *field)
    {
        QStringList keys;
        const DataSet::Bookmark at = cds->getBookmark();
        for (cds->first(); !cds->eof(); cds->next())
            keys.append(cds->fieldByName(field)->asString());
        // The return happens only while the bookmark is still valid; otherwise the cursor stays
        // past the last row, where the walk ended.
        if (cds->bookmarkValid(at))
            cds->gotoBookmark(at);
        return keys;
    }

    int remainingCollisions = 0;
};

} // namespace

TEST_F(DataModuleApply, ADirectNumberedAddThatCollidesIsRetriedWithANewNumber)
{
    TdmRadical *module = createDocuments(true);
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC003")->setAsString("20240315");
    const int before = numberRequests();
    // Traced: requests hand out 008, 009 and 010, each taken at once by the other client; the
    // fourth hands out 011, which is kept.
    collideOnEveryNumber(3);
    // Between attempts the window goes on handling its events: one posted at each request
    // has been handled by the next.
    const auto handled = std::make_shared<int>(0);
    QList<int> handledAtRequest;
    // The collision hook is copied out before being replaced, and the wrapper calls it after
    // recording, so both behaviors run on each request.
    const auto collide = host.afterSql;
    host.afterSql = [&](const QString &sql) {
        if (sql.startsWith("select MAXNO")) {
            // Records how many earlier posted events have run; {0, 1, 2, 3} means each was handled
            // before the next request, so events are processed between attempts.
            handledAtRequest.append(*handled);
            QTimer::singleShot(0, form.get(), [handled] { ++*handled; });
        }
        collide(sql);
    };

    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(numberRequests() - before, 4); // three numbers taken meanwhile, the fourth kept
    EXPECT_EQ(handledAtRequest, (QList<int>{0, 1, 2, 3}));
    // Clears the wrapper, which holds references to this test's locals, before those locals go out
    // of scope.
    host.afterSql = nullptr;
    EXPECT_EQ(scalar("select DOC003 from NWFDOC where DOC002 = '2024031500011'").toString(),
              "20240315");
    // Only the module's insert carries this date; the three colliding rows carry 'other'.
    EXPECT_EQ(scalar("select count(*) from NWFDOC where DOC003 = '20240315'").toInt(), 1);
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500011");
    // No pending change and an empty snapshot show that the master took the saved row back as
    // applied.
    EXPECT_EQ(cds->changeCount(), 0);
    EXPECT_TRUE(module->cdsPhantom()->isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
    // The log names the document that was saved, not a number given up on the way.
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][1], "DOC001;DOC002");
    EXPECT_EQ(form->usageLog[0][2], "PO;2024031500011\t20240315");
    // "3A" is a successful add, as the table in TheUsageLogNamesTheOperationAndItsOutcome lays
    // out.
    EXPECT_EQ(form->usageLog[0][4], "3A");
}

TEST_F(DataModuleApply, ADirectNumberedAddGivesUpAfterTwentyCollisions)
{
    // Gives message 110001002 a text in QORMSG so the failure box can be matched by its text.
    host.setMessage("110001002", "存檔失敗");
    TdmRadical *module = createDocuments(true);
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC003")->setAsString("20240315");
    const int before = numberRequests();
    // Far more collisions than the module will try, so every attempt fails.
    collideOnEveryNumber(1000);

    EXPECT_FALSE(module->ApplyMaster(true));
    // Twenty requests, then the module stops and shows the failure box.
    EXPECT_EQ(numberRequests() - before, 20);
    EXPECT_EQ(boxTexts(), QStringList{"存檔失敗"});
    EXPECT_EQ(scalar("select count(*) from NWFDOC where DOC003 = '20240315'").toInt(), 0);
    // The refused document stays as entered, with the last number it was given.
    EXPECT_EQ(cds->changeCount(), 1);
    // Twenty numbers starting from 008 end at 008 + 19 = 027.
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500027");
    EXPECT_EQ(cds->fieldByName("DOC003")->asString(), "20240315");
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "3B");
}

TEST_F(DataModuleApply, ADirectAddWithoutNumberingThatCollidesFailsAtOnceAndCanBeCorrected)
{
    host.setMessage("110001002", "存檔失敗");
    TdmRadical *module = createDocuments(false);
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC002")->setAsString("2024031500008");
    cds->fieldByName("DOC003")->setAsString("20240315");
    cds->post(); // the duplicate check passes: the number is still free
    // Another client takes the number after the post's duplicate check, so only the apply meets
    // the collision.
    exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500008', 'other')");
    // The request count is recorded here to prove below that the failed apply sent nothing.
    const int requests = host.sqls().size();

    EXPECT_FALSE(module->ApplyMaster(true));
    EXPECT_EQ(boxTexts(), QStringList{"存檔失敗"});
    EXPECT_EQ(host.sqls().size(), requests); // no number drawn, nothing re-read through SQL
    EXPECT_EQ(scalar("select DOC003 from NWFDOC where DOC002 = '2024031500008'").toString(),
              "other");
    EXPECT_EQ(cds->changeCount(), 1);
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500008");
    EXPECT_EQ(cds->fieldByName("DOC003")->asString(), "20240315");
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][2], "PO;2024031500008\t20240315");
    EXPECT_EQ(form->usageLog[0][4], "3B");

    // The user gives it another number and saves again.
    cds->edit();
    cds->fieldByName("DOC002")->setAsString("2024031500009");
    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(scalar("select DOC003 from NWFDOC where DOC002 = '2024031500009'").toString(),
              "20240315");
    EXPECT_EQ(scalar("select count(*) from NWFDOC").toInt(), 3);
    EXPECT_EQ(cds->changeCount(), 0);
    // Still only the box from the first failure: the successful save shows none.
    EXPECT_EQ(boxTexts().size(), 1);
    ASSERT_EQ(form->usageLog.size(), 2);
    EXPECT_EQ(form->usageLog[1][2], "PO;2024031500009\t20240315");
    EXPECT_EQ(form->usageLog[1][4], "3A");
}

TEST_F(DataModuleApply, DirectModifyAndDeleteWorkOnTheRecordReReadIntoTheMaster)
{
    // A side entry in QORBGA for this application and key; the delete below must remove it along
    // with the record.
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A02')");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    module->OpenMaster("", "", 0);
    ASSERT_TRUE(cds->locate("JDF001", "A02"));

    // Before an edit the form re-reads the record: the master holds it alone, the other
    // rows wait in the snapshot.
    exec("UPDATE NWFJDF SET JDF003 = '1101' WHERE JDF001 = 'A02'");
    form->mode = 1;
    // In mode 1 with true, the master is narrowed to the re-read record and all rows move to the
    // snapshot.
    module->RestoreFromPhantom(true);
    EXPECT_EQ(keysOf(cds, "JDF001"), QStringList{"A02"});
    EXPECT_EQ(cds->fieldByName("JDF003")->asString(), "1101");
    EXPECT_EQ(keysOf(module->cdsPhantom(), "JDF001"), (QStringList{"A01", "A02", "B01"}));
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("1101");
    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'A02'").toString(), "1101");
    // After the apply all rows are back and A02 is still current. JDF002C shows the lookup text
    // for the new account 1101, so the saved row was re-read through the query's join.
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "A02");
    EXPECT_EQ(cds->fieldByName("JDF002C")->asString(), "現金");
    EXPECT_TRUE(module->cdsPhantom()->isEmpty());
    EXPECT_EQ(form->usageLog.last()[4], "4A");

    // A delete from browsing re-reads the record first and takes the side entries along.
    ASSERT_TRUE(module->ApplyMaster(false));
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'A02'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from QORBGA").toInt(), 0);
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A01", "B01"}));
    EXPECT_EQ(form->usageLog.last()[2], "A02");
    EXPECT_EQ(form->usageLog.last()[4], "5A");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(DataModuleApply, ARefusedDirectDeleteKeepsTheRowShown)
{
    host.setMessage("110001002", "刪除失敗");
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A02')");
    // The trigger makes the server refuse the delete of A02 only.
    exec("CREATE TRIGGER KEEP_A02 BEFORE DELETE ON NWFJDF WHEN old.JDF001 = 'A02' "
         "BEGIN SELECT RAISE(ABORT, 'A02 is in use'); END");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    module->OpenMaster("", "", 0);
    ASSERT_TRUE(cds->locate("JDF001", "A02"));
    EXPECT_FALSE(module->ApplyMaster(false));
    EXPECT_EQ(boxTexts(), QStringList{"刪除失敗"});
    EXPECT_EQ(scalar("select count(*) from NWFJDF").toInt(), 3);
    // The side entry survives as well: a refused delete takes nothing along.
    EXPECT_EQ(scalar("select count(*) from QORBGA").toInt(), 1);
    // No pending delete is left behind, and A02 stays current among all three rows.
    EXPECT_EQ(cds->changeCount(), 0);
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "A02");
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "5B");
}

TEST_F(DataModuleApply, WithApplyOnPostEveryPostIsAppliedOnce)
{
    TdmRadical *module = createEntries();
    // With both set, a plain post saves through the snapshot.
    module->ApplyThroughPhantom = true;
    module->ApplyOnPost = true;
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("JDF001")->setAsString("C01");
    cds->fieldByName("JDF002")->setAsString("1101");
    // The post alone saved the row. Afterwards it holds its lookup text and the snapshot is empty.
    cds->post();
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "1101");
    EXPECT_EQ(cds->fieldByName("JDF002C")->asString(), "現金");
    EXPECT_TRUE(module->cdsPhantom()->isEmpty());
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "3A");

    form->mode = 1;
    // Re-read before editing, as the form does in mode 1.
    module->RestoreFromPhantom(true);
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("2101");
    cds->post();
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "2101");
    ASSERT_EQ(form->usageLog.size(), 2);
    EXPECT_EQ(form->usageLog[1][4], "4A");

    // Saving an edited record posts it inside the apply: that post starts no second apply.
    module->RestoreFromPhantom(true);
    cds->edit();
    cds->fieldByName("JDF003")->setAsString("1101");
    // ApplyMaster posts the open edit itself; the third log entry being the only new one proves a
    // single apply.
    EXPECT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(scalar("select JDF003 from NWFJDF where JDF001 = 'C01'").toString(), "1101");
    ASSERT_EQ(form->usageLog.size(), 3);
    EXPECT_EQ(form->usageLog[2][4], "4A");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(DataModuleApply, WithApplyOnPostADirectNumberedAddIsAppliedOnce)
{
    TdmRadical *module = createDocuments(true);
    module->ApplyOnPost = true;
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC003")->setAsString("20240315");
    // The post applies once. It draws 008, giving two rows with the seed, and one log entry.
    cds->post();
    EXPECT_EQ(scalar("select DOC003 from NWFDOC where DOC002 = '2024031500008'").toString(),
              "20240315");
    EXPECT_EQ(scalar("select count(*) from NWFDOC").toInt(), 2);
    EXPECT_EQ(cds->changeCount(), 0);
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "3A");
}

TEST_F(DataModuleApply, RefreshFromServerReReadsTheCurrentRecordOrDropsVanishedOnes)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    ClientDataSet *probe = module->cdsPhantom();
    // Each case places the cursor, changes the server behind the module, and states the master's
    // keys, current key and account afterwards.
    struct Case {
        const char *what;
        QString current; // empty: past the end
        QStringList serverChanges;
        QStringList keys;
        QString currentAfter;
        QString accountAfter;
    };
    const QList<Case> cases = {
        {"the current record takes the server's values",
         "A02",
         {"UPDATE NWFJDF SET JDF002 = '1101' WHERE JDF001 = 'A02'"},
         {"A01", "A02", "B01"},
         "A02",
         "1101"},
        {"a vanished record goes and the next one is re-read",
         "A02",
         {"DELETE FROM NWFJDF WHERE JDF001 = 'A02'",
          "UPDATE NWFJDF SET JDF002 = '2101' WHERE JDF001 = 'B01'"},
         {"A01", "B01"},
         "B01",
         "2101"},
        {"past the end the last record is re-read",
         "",
         {"UPDATE NWFJDF SET JDF002 = '1101' WHERE JDF001 = 'B01'"},
         {"A01", "A02", "B01"},
         "B01",
         "1101"},
        {"when every record vanished the target ends empty",
         "A01",
         {"DELETE FROM NWFJDF"},
         {},
         "",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same three rows: A01 with 1101, A02 with 2101, and B01
        // without an account.
        exec("DELETE FROM NWFJDF");
        exec("INSERT INTO NWFJDF VALUES ('A01', '1101', NULL, NULL, NULL, NULL, NULL)");
        exec("INSERT INTO NWFJDF VALUES ('A02', '2101', NULL, NULL, NULL, NULL, NULL)");
        exec("INSERT INTO NWFJDF VALUES ('B01', NULL, NULL, NULL, NULL, NULL, NULL)");
        module->OpenMaster("", "", 0);
        // An empty current key stands for a cursor past the last row, reached by last() and then
        // next().
        if (c.current.isEmpty()) {
            cds->last();
            cds->next();
            ASSERT_TRUE(cds->eof());
        } else {
            ASSERT_TRUE(cds->locate("JDF001", c.current));
        }
        for (const QString &sql : c.serverChanges)
            exec(sql);
        // probe receives the re-read record; afterwards it holds only the current one, checked
        // below.
        module->RefreshFromServer(cds, probe);
        EXPECT_EQ(keysOf(cds, "JDF001"), c.keys);
        // In the emptied case no record is current, so only the key list is compared.
        if (!c.currentAfter.isEmpty()) {
            EXPECT_EQ(cds->fieldByName("JDF001")->asString(), c.currentAfter);
            EXPECT_EQ(cds->fieldByName("JDF002")->asString(), c.accountAfter);
            EXPECT_EQ(keysOf(probe, "JDF001"), QStringList{c.currentAfter});
        }
    }
}

TEST_F(DataModuleApply, RestoringFromTheSnapshotFollowsTheRoute)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    ClientDataSet *phantom = module->cdsPhantom();

    // Through the snapshot: from the server re-reads the master's record into both; not
    // from the server empties the snapshot.
    module->ApplyThroughPhantom = true;
    module->OpenMaster("", "", 0);
    ASSERT_TRUE(cds->locate("JDF001", "A02"));
    exec("UPDATE NWFJDF SET JDF003 = '1101' WHERE JDF001 = 'A02'");
    // Through the snapshot, the master keeps all three rows and only A02 is refreshed and copied
    // into the snapshot.
    module->RestoreFromPhantom(true);
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    EXPECT_EQ(cds->fieldByName("JDF003")->asString(), "1101");
    EXPECT_EQ(keysOf(phantom, "JDF001"), QStringList{"A02"});
    // Not from the server: the snapshot is emptied but stays open, and the master is untouched.
    module->RestoreFromPhantom(false);
    EXPECT_TRUE(phantom->active());
    EXPECT_TRUE(phantom->isEmpty());
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A01", "A02", "B01"}));

    // Directly: the master's rows move to the snapshot; from the server the master then
    // holds the re-read record, otherwise nothing.
    module->ApplyThroughPhantom = false;
    exec("UPDATE NWFJDF SET JDF003 = '2101' WHERE JDF001 = 'A02'");
    module->RestoreFromPhantom(true);
    EXPECT_EQ(keysOf(phantom, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    // The snapshot keeps A02 as its current row and shows the new JDF003 value 2101.
    EXPECT_EQ(phantom->fieldByName("JDF001")->asString(), "A02");
    EXPECT_EQ(phantom->fieldByName("JDF003")->asString(), "2101");
    EXPECT_EQ(keysOf(cds, "JDF001"), QStringList{"A02"});
    EXPECT_EQ(cds->fieldByName("JDF003")->asString(), "2101");
    // true copies the snapshot back into the master, so the next restore starts from three master
    // rows.
    module->CopyData(true);
    module->RestoreFromPhantom(false);
    EXPECT_EQ(keysOf(phantom, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    EXPECT_TRUE(cds->active());
    EXPECT_TRUE(cds->isEmpty());

    // While the master is being edited nothing is replaced under the edit.
    module->CopyData(true);
    cds->first();
    cds->edit();
    cds->fieldByName("JDF003")->setAsString("9999");
    module->RestoreFromPhantom(true);
    // The restore leaves the edit state and the typed value alone, and the snapshot keeps its
    // three rows.
    EXPECT_EQ(cds->state(), DataSetState::Edit);
    EXPECT_EQ(cds->fieldByName("JDF003")->asString(), "9999");
    EXPECT_EQ(keysOf(phantom, "JDF001"), (QStringList{"A01", "A02", "B01"}));
    // Drops the edit so the test ends with no pending change.
    cds->cancel();
}

TEST_F(DataModuleApply, CopyDataCopiesAllRowsAndKeepsThePosition)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    ClientDataSet *phantom = module->cdsPhantom();
    // Ordered descending: B01, A02, A01.
    module->OpenMaster("", "JDF001 DESC", 0);
    ASSERT_TRUE(cds->locate("JDF001", "A02"));
    // false copies master into snapshot, keeping the order, the current row and the joined JDF002C
    // (2101 maps to 應付帳款).
    module->CopyData(false);
    EXPECT_EQ(keysOf(phantom, "JDF001"), (QStringList{"B01", "A02", "A01"}));
    EXPECT_EQ(phantom->fieldByName("JDF001")->asString(), "A02");
    EXPECT_EQ(phantom->fieldByName("JDF002C")->asString(), "應付帳款");

    // Changes A01 in the snapshot; copying back with true carries the change over and makes A01
    // current in the master.
    phantom->last();
    phantom->edit();
    phantom->fieldByName("JDF003")->setAsString("1101");
    phantom->post();
    module->CopyData(true);
    EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"B01", "A02", "A01"}));
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "A01");
    EXPECT_EQ(cds->fieldByName("JDF003")->asString(), "1101");

    // An empty source leaves an empty copy with the structure.
    module->FetchData(phantom, "", -1, "");
    module->CopyData(true);
    EXPECT_TRUE(cds->active());
    EXPECT_TRUE(cds->isEmpty());
    // The joined column still exists after copying an empty source.
    EXPECT_NE(cds->findField("JDF002C"), nullptr);
}

TEST_F(DataModule, TheUsageLogNamesTheOperationAndItsOutcome)
{
    TdmRadical *module = createEntries();
    QString machine;
    // The machine name fills index 3 of each expected entry.
    ClientMachineName("PC", machine);
    struct Case {
        int kind;
        bool success;
        QString code;
    };
    // Kinds 1, 2 and 3 give the digits 3, 4 and 5; success appends A, failure B.
    const QList<Case> cases = {
        {1, true, "3A"},  {1, false, "3B"}, {2, true, "4A"},
        {2, false, "4B"}, {3, true, "5A"},  {3, false, "5B"},
    };
    for (const Case &c : cases) {
        form->usageLog.clear();
        // Key name, value (with its quote) and text come through unchanged; RVTPX42, NWFJDF and
        // amy come from the module's setup, not from the arguments.
        module->LogOperation(c.kind, "JDF001", "O'1", "分錄代碼", c.success);
        ASSERT_EQ(form->usageLog.size(), 1);
        EXPECT_EQ(form->usageLog[0], (QStringList{"RVTPX42", "JDF001", "O'1", machine, c.code,
                                                  "NWFJDF", "分錄代碼", "amy", "amy"}))
            << c.kind << " " << c.success;
    }
}

TEST_F(DataModuleApply, AnApplyThatRaisesFailsQuietlyAndTheNextPostAppliesAgain)
{
    TdmRadical *module = createEntries();
    module->ApplyOnPost = true;
    ClientDataSet *cds = module->cdsMaster();
    AppServer *server = cds->appServer();
    cds->setAppServer(nullptr); // the master cannot reach the server
    form->mode = 2;
    cds->append();
    cds->fieldByName("JDF001")->setAsString("C01");
    // The post fails quietly: no row, no box, and 3B is logged.
    cds->post();
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'C01'").toInt(), 0);
    EXPECT_TRUE(boxTexts().isEmpty());
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "3B");

    // With the server back, the row is still a pending insert, so the next post logs 3A and stores
    // the edited account.
    cds->setAppServer(server);
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("2101");
    cds->post();
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "2101");
    ASSERT_EQ(form->usageLog.size(), 2);
    EXPECT_EQ(form->usageLog[1][4], "3A");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(DataModuleApply, DeletingARecordAnotherUserDeletedLeavesTheOtherRecordsAlone)
{
    // Side entries are inserted once, before the loop; each pass deletes only A01's, so A02's
    // survives both passes.
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A01')");
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A02')");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    // Runs the same check on both routes, with and without the snapshot.
    for (const bool throughSnapshot : {true, false}) {
        SCOPED_TRACE(throughSnapshot ? "through the snapshot" : "directly");
        exec("DELETE FROM NWFJDF");
        exec("INSERT INTO NWFJDF VALUES ('A01', '1101', NULL, NULL, NULL, NULL, NULL)");
        exec("INSERT INTO NWFJDF VALUES ('A02', '2101', NULL, NULL, NULL, NULL, NULL)");
        exec("INSERT INTO NWFJDF VALUES ('B01', NULL, NULL, NULL, NULL, NULL, NULL)");
        module->ApplyThroughPhantom = throughSnapshot;
        module->OpenMaster("", "", 0);
        ASSERT_TRUE(cds->locate("JDF001", "A01"));
        exec("DELETE FROM NWFJDF WHERE JDF001 = 'A01'"); // another user was quicker
        form->usageLog.clear();

        // The record is gone, as the user asked; the one after it stays on the server.
        EXPECT_TRUE(module->ApplyMaster(false));
        EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'A02'").toInt(), 1);
        EXPECT_EQ(scalar("select count(*) from NWFJDF").toInt(), 2);
        // Only the record the user deleted leaves the master; A02 and B01 stay.
        EXPECT_EQ(keysOf(cds, "JDF001"), (QStringList{"A02", "B01"}));
        // Only the deleted record's side entries go.
        EXPECT_EQ(scalar("select count(*) from QORBGA where BGA002 = 'A02'").toInt(), 1);
        EXPECT_EQ(scalar("select count(*) from QORBGA where BGA002 = 'A01'").toInt(), 0);
        ASSERT_EQ(form->usageLog.size(), 1);
        EXPECT_EQ(form->usageLog[0][2], "A01");
        EXPECT_EQ(form->usageLog[0][4], "5A");
        EXPECT_TRUE(boxTexts().isEmpty());
    }
}
