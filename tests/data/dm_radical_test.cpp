/*
 * Exercises the TdmRadical and TdmRvtpx42 data modules against the SQLite database that the
 * DataModule fixture prepares. Creation reads the host context, OpenMaster and OpenMasterWithParam
 * build and run the master query, and the before-post hook stamps audit columns and checks blank
 * and duplicate keys. NextNumber builds document numbers, and ApplyMaster writes changes either
 * through the cdsPhantom snapshot or straight from the master, then adds a usage-log row. Each
 * test gets a module from createEntries, or builds one from documentsMetaphor and calls
 * DataModuleCreate, and only then touches the master dataset. The results are read back from the
 * database, from the SQL the host recorded, from the message box texts and from form->usageLog.
 */
#include "dm_radical_fixture.h"

#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/recordset/recordset.h"
#include "platform/server/server_connection.h"
#include "util/terminal_session.h"

#include <QDomDocument>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qor;

TEST_F(DataModule, CreationReadsTheContextAndOpensTheMasterEmptyWithItsStructure)
{
    // createEntries returns a module that is already created over the NWFJDF entries table, so the
    // context values below were read during creation.
    TdmRadical *module = createEntries();
    EXPECT_EQ(module->UserId, "amy");
    EXPECT_TRUE(module->MinguoCalendar);
    EXPECT_EQ(module->DateSeparatorSetting, "/");
    // The connect string is the SQLite provider prefix followed by the fixture's database file
    // path.
    EXPECT_EQ(module->ConnectString, "Provider=SQLite;Data Source=" + file);
    EXPECT_EQ(module->BillStatus.NumberingKind, 0);
    ASSERT_NE(module->Connection(), nullptr);
    EXPECT_TRUE(module->Connection()->connected());
    // The module has no decoder of its own and hands back the owner form's decoder.
    EXPECT_EQ(module->Decoder(), form->Decoder());
    EXPECT_TRUE(module->cdsMaster()->active());
    EXPECT_TRUE(module->cdsMaster()->isEmpty());
    // The master is open but has no rows, yet its fields already exist, including JDF002C, a
    // column the query derives from JDF002 (its text follows JDF002 in the save tests below).
    EXPECT_NE(module->cdsMaster()->findField("JDF002C"), nullptr);
    ASSERT_NE(module->cdsPhantom(), nullptr);
    EXPECT_EQ(module->cdsPhantom()->objectName(), "cdsPhantom");
    EXPECT_EQ(module->cdsPhantom()->providerName(), "dspProxy");
    // The phantom uses the master's app server, so it can fetch and apply on its own without going
    // through the master.
    EXPECT_EQ(module->cdsPhantom()->appServer(), module->cdsMaster()->appServer());
    EXPECT_EQ(module->ProgramId(), "RVTPX42");
}

TEST_F(DataModule, OpenMasterFetchesTheRowsInTheRequestedOrKeyOrder)
{
    TdmRadical *module = createEntries();
    // An explicit order clause overrides key order, so the two A keys come back descending.
    module->OpenMaster("JDF001 like 'A%'", "JDF001 DESC", 0);
    EXPECT_EQ(masterKeys(module), (QStringList{"A02", "A01"}));
    EXPECT_EQ(module->cdsMaster()->fieldByName("JDF001")->asString(), "A02");
    EXPECT_EQ(module->cdsMaster()->fieldByName("JDF002C")->asString(), "應付帳款");
    // Empty where and order arguments fetch every row in key order.
    module->OpenMaster("", "", 0);
    EXPECT_EQ(masterKeys(module), (QStringList{"A01", "A02", "B01"}));
    // DefaultOrderBy is used only when the order argument is empty; B01 drops out through "is not
    // null", and A02 sorts above A01 on JDF002.
    module->DefaultOrderBy = "JDF002 DESC";
    module->OpenMaster("JDF002 is not null", "", 0);
    EXPECT_EQ(masterKeys(module), (QStringList{"A02", "A01"}));

    // Max rows -1 on an open dataset empties it without asking the server.
    module->OpenMaster("", "", -1);
    EXPECT_TRUE(module->cdsMaster()->active());
    EXPECT_TRUE(module->cdsMaster()->isEmpty());
    // The whitespace-only second argument adds no condition, so only the where clause filters the
    // rows.
    module->OpenMasterWithParam("JDF001 = 'B01'", "  ", "", 0);
    EXPECT_EQ(masterKeys(module), (QStringList{"B01"}));
}

TEST_F(DataModule, AFailedFetchNamesTheFormAndTheDataset)
{
    TdmRadical *module = createEntries();
    try {
        // An unknown column makes the server request throw instead of returning rows.
        module->OpenMaster("NO_SUCH_COLUMN = 1", "", 0);
        FAIL() << "the fetch should fail";
    } catch (const Exception &e) {
        // The message starts with the form's class name, the dataset name and the request label,
        // each line ending in CRLF.
        EXPECT_TRUE(e.message().startsWith("TfrmRvtpx42\r\ncdsMaster DataRequest 發生錯誤\r\n"))
            << e.message().toStdString();
        // The server's own error text must follow the prefix, so the message is strictly longer
        // than it.
        EXPECT_GT(e.message().size(),
                  QString("TfrmRvtpx42\r\ncdsMaster DataRequest 發生錯誤\r\n").size());
    }
    // Even when the fetch throws, the module re-enables the dataset's controls and keeps its
    // before-post hook attached.
    EXPECT_FALSE(module->cdsMaster()->controlsDisabled());
    EXPECT_TRUE(static_cast<bool>(module->cdsMaster()->beforePost()));
}

TEST_F(DataModule, PostingStampsTheAuditColumns)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    EXPECT_FALSE(cds->fieldByName("JDF002")->isNull()); // new-record defaults
    cds->fieldByName("JDF001")->setAsString("C01");
    cds->post();
    // On insert the creator and modifier columns both get UserId, while the modify-time column
    // JDF902 stays empty.
    EXPECT_EQ(cds->fieldByName("JDF901")->asString(), "amy");
    EXPECT_EQ(cds->fieldByName("JDF903")->asString(), "amy");
    EXPECT_EQ(cds->fieldByName("JDF902")->asString(), "");
    // The date, the time and the long time after the point, cut to the column's 24
    // characters.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d:\d$)")
                    .match(cds->fieldByName("JDF904")->asString())
                    .hasMatch())
        << cds->fieldByName("JDF904")->asString().toStdString();

    // UserId is read again at each post, so changing it only affects later posts.
    module->UserId = "bob";
    cds->edit();
    cds->post();
    EXPECT_EQ(cds->fieldByName("JDF901")->asString(), "amy"); // the creator stays
    EXPECT_EQ(cds->fieldByName("JDF903")->asString(), "bob");
    EXPECT_EQ(cds->fieldByName("JDF904")->asString(), ""); // the modification time alternates
    // A second modify stamps JDF904 again, so successive modifies switch between a stamped value
    // and an empty one.
    cds->edit();
    cds->post();
    EXPECT_FALSE(cds->fieldByName("JDF904")->asString().isEmpty());

    // A dataset without audit columns posts unchanged.
    ClientDataSet other;
    other.fieldDefs().add("ABC001", FieldType::String, 6);
    other.fieldDefs().add("ABC002", FieldType::String, 6);
    other.createDataSet();
    // The shared hook is attached by hand here and must let a record without JDF9xx fields post
    // without throwing.
    other.setBeforePost([module](DataSet *d) { module->cdsCommonBeforePost(d); });
    other.append();
    other.fieldByName("ABC001")->setAsString("X");
    other.post();
    EXPECT_EQ(other.fieldByName("ABC002")->asString(), "");
    EXPECT_EQ(other.recordCount(), 1);
}

TEST_F(DataModule, BlankRequiredFieldsStopThePostWithTheirLabel)
{
    // The host's template for this id has %s replaced by the blank field's display label.
    host.setMessage("110001003", "%s 不可空白");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    cds->fieldByName("JDF001")->setDisplayLabel("分錄代碼");
    cds->fieldByName("JDF002")->setDisplayLabel("存貨科目");
    // Entries are the dataset's object name followed by the field name; the key JDF001 is checked
    // without being listed.
    module->RequiredFields = {"cdsMasterJDF002"};
    cds->append();
    // The post is stopped with EAbort; with both fields blank only one box appears, for JDF001, so
    // the check stops at the first blank field.
    EXPECT_THROW(cds->post(), EAbort);
    cds->fieldByName("JDF001")->setAsString("C01");
    // Whitespace-only text counts as blank.
    cds->fieldByName("JDF002")->setAsString("  ");
    EXPECT_THROW(cds->post(), EAbort);
    // An aborted post leaves the record in Insert so the user can correct it.
    EXPECT_EQ(cds->state(), DataSetState::Insert);
    EXPECT_EQ(boxTexts(), (QStringList{"分錄代碼 不可空白", "存貨科目 不可空白"}));
    cds->fieldByName("JDF002")->setAsString("1101");
    cds->post();
    EXPECT_EQ(cds->state(), DataSetState::Browse);
    // Called directly with every required field filled, the check passes.
    EXPECT_TRUE(module->CheckRequiredFields(cds, true));
}

TEST_F(DataModule, AnExistingKeyStopsAnAddWithTheKeyLabels)
{
    host.setMessage("110001004", "%s 已存在");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    cds->fieldByName("JDF001")->setDisplayLabel("分錄代碼");
    // Mode 2 is the add case, in which every post looks the key up on the server first.
    form->mode = 2;
    cds->append();
    cds->fieldByName("JDF001")->setAsString("A01");
    EXPECT_THROW(cds->post(), EAbort);
    EXPECT_EQ(boxTexts(), QStringList{"分錄代碼 已存在"});
    ASSERT_FALSE(host.sqls().isEmpty());
    // The lookup query is built as text from the key fields and their values; the exact spacing is
    // part of what the module sends.
    EXPECT_EQ(host.sqls().last(), "select * from NWFJDF where     NWFJDF.JDF001 = 'A01' ");
    cds->fieldByName("JDF001")->setAsString("C01");
    cds->post();
    EXPECT_EQ(cds->state(), DataSetState::Browse);

    // Through the snapshot the check runs whenever the key differs from the snapshot's.
    form->mode = 1;
    // In mode 1 the duplicate check runs only while changes go through the snapshot.
    module->ApplyThroughPhantom = true;
    cds->edit();
    cds->fieldByName("JDF001")->setAsString("A02");
    EXPECT_THROW(cds->post(), EAbort);
    // boxTexts keeps every box shown during the test, so this is the add's box plus the modify's
    // box.
    EXPECT_EQ(boxTexts().size(), 2);
}

TEST_F(DataModule, DuplicateMessageJoinsAllKeyLabelsWithAHyphen)
{
    host.setMessage("110001004", "[%s]");
    exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500001', '20240315')");
    // documentsMetaphor describes NWFDOC with the two key fields DOC001 and DOC002.
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    module->GetFieldTableFromServer();
    ClientDataSet *cds = module->cdsMaster();
    cds->fieldByName("DOC001")->setDisplayLabel("單別");
    cds->fieldByName("DOC002")->setDisplayLabel("單號");
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC002")->setAsString("2024031500001");
    EXPECT_TRUE(module->KeyExists(true));
    // With two key fields the %s becomes their labels joined by a hyphen.
    EXPECT_EQ(boxTexts(), QStringList{"[單別-單號]"});
    cds->fieldByName("DOC001")->setAsString("SO");
    // A different first key finds no row and shows no new box.
    EXPECT_FALSE(module->KeyExists(true));
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(DataModule, NextNumberFollowsTheNumberingKinds)
{
    exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500007', '20240315')");
    exec("INSERT INTO NWFDOC VALUES ('SO', '2024031500042', '20240315')");
    exec("INSERT INTO NWFDOC VALUES ('RX', '20240315', '20240315')");
    exec("INSERT INTO NWFDOC VALUES ('PN', 'PO202403001', '20240315')");
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    // BillStatus.DateField supplies the date digits and NumberPrefix the leading text for the
    // prefixed kinds.
    module->BillStatus.DateField = "DOC003";
    module->BillStatus.NumberPrefix = "PO";
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    // Every number below is built from this record's date, not from today.
    cds->fieldByName("DOC003")->setAsString("20240315");
    struct Case {
        QString book;
        int kind;
        int width;
        QString number;
    };
    // Seen here: kind 1 is yyyyMMdd, kind 2 yyyyMM and kind 3 yyyy, and kinds 4, 5 and 6 put the
    // prefix before yyyyMMdd, yyyyMM and yyyy; the serial fills the rest of the width. For
    // example, kind 1 at width 13 leaves five serial digits, and the book's highest 00007 becomes
    // 00008.
    const QList<Case> cases = {
        {"PO", 1, 13, "2024031500008"}, // full width: the serial goes on
        {"SO", 1, 13, "2024031500043"}, // only rows of the same book count
        {"XX", 2, 11, "20240300001"},   // no number yet
        {"XX", 3, 13, "2024000000001"},
        {"RX", 0, 12, "202403150001"}, // shorter than the width:
                                       // ones are appended
        {"PN", 5, 11, "PO202403002"},
        {"XX", 4, 13, "PO20240315001"},
        {"XX", 6, 9, "PO2024001"},
    };
    for (const Case &c : cases) {
        // The width comes from the host on each call, so every case sets its own.
        host.setDocumentNumberWidth(c.width);
        module->BillStatus.NumberingKind = c.kind;
        cds->fieldByName("DOC001")->setAsString(c.book);
        QString number;
        module->NextNumber(1, number);
        EXPECT_EQ(number, c.number) << c.book.toStdString() << " kind " << c.kind;
    }
    // The last case, kind 6 for book XX, looks up the highest number that starts with prefix and
    // year within that book.
    EXPECT_EQ(host.sqls().last(), "select MAXNO = max(DOC002) from NWFDOC where DOC002 like ( "
                                  "'PO2024%' )   and DOC001='XX'");

    // A value with a quote stays inside its literal.
    cds->fieldByName("DOC001")->setAsString("O'");
    QString number;
    module->NextNumber(1, number);
    EXPECT_TRUE(host.sqls().last().endsWith(" and DOC001='O'''"))
        << host.sqls().last().toStdString();

    // AssignNumberTo fills DOC002 on the new record; DOC003 holds its new-record default, so the
    // number starts with today's digits.
    module->BillStatus.NumberingKind = 1;
    module->AutoNumber = true;
    host.setDocumentNumberWidth(13);
    cds->cancel();
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    module->AssignNumberTo("", "DOC002");
    EXPECT_EQ(cds->fieldByName("DOC002")->asString().left(8),
              QDate::currentDate().toString("yyyyMMdd"));
}

TEST_F(DataModule, SavingThroughTheSnapshotWritesReReadsAndLogs)
{
    TdmRadical *module = createEntries();
    // With the flag set, the master's changes are copied into cdsPhantom and applied to the server
    // from there.
    module->ApplyThroughPhantom = true;
    ClientDataSet *cds = module->cdsMaster();
    cds->fieldByName("JDF001")->setDisplayLabel("分錄代碼");
    form->mode = 2;
    cds->append();
    cds->fieldByName("JDF001")->setAsString("C01");
    cds->fieldByName("JDF002")->setAsString("1101");
    // ApplyMaster(true) saves the current insert or edit and returns whether the server accepted
    // it.
    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "1101");
    EXPECT_EQ(scalar("select JDF901 from NWFJDF where JDF001 = 'C01'").toString(), "amy");
    EXPECT_EQ(cds->fieldByName("JDF002C")->asString(), "現金"); // re-read from the server
    // After a successful save the snapshot is emptied, and the master row is fetched again from
    // the server.
    EXPECT_TRUE(module->cdsPhantom()->isEmpty());
    ASSERT_EQ(form->usageLog.size(), 1);
    QString machine;
    ClientMachineName("PC", machine);
    // A log row holds the program id, key field, key value, machine name, outcome code (3A for
    // this successful add), table, key label and the user id twice.
    EXPECT_EQ(form->usageLog[0], (QStringList{"RVTPX42", "JDF001", "C01", machine, "3A", "NWFJDF",
                                              "分錄代碼", "amy", "amy"}));

    // Modify: the form re-reads the record into the snapshot before editing.
    form->mode = 1;
    module->RestoreFromPhantom(true);
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("2101");
    ASSERT_TRUE(module->ApplyMaster(true));
    // The modify writes only the changed column, and the re-read brings the derived JDF002C text
    // along with it.
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "2101");
    EXPECT_EQ(cds->fieldByName("JDF002C")->asString(), "應付帳款");
    EXPECT_EQ(form->usageLog.last()[4], "4A");
    // SkipPostLog suppresses the log row for this save, so the count stays at two.
    module->SkipPostLog = true;
    module->RestoreFromPhantom(true);
    cds->edit();
    cds->fieldByName("JDF003")->setAsString("1101");
    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(form->usageLog.size(), 2);
}

TEST_F(DataModule, DeletingRemovesTheRowAndItsSideEntries)
{
    // The key contains a quote, to check quoting in both the delete and the side-table cleanup.
    exec("INSERT INTO NWFJDF VALUES ('O''1', NULL, NULL, NULL, NULL, NULL, NULL)");
    // QORBGA rows are per program and key; the delete must remove only the deleted key's row.
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'O''1')");
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A01')");
    TdmRadical *module = createEntries();
    module->ApplyThroughPhantom = true;
    module->OpenMaster("", "", 0);
    ASSERT_TRUE(module->cdsMaster()->locate("JDF001", "O'1"));
    // ApplyMaster(false) deletes the current master record.
    ASSERT_TRUE(module->ApplyMaster(false));
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'O''1'").toInt(), 0);
    EXPECT_EQ(masterKeys(module), (QStringList{"A01", "A02", "B01"}));
    // The side-table delete is the last statement sent, with the quote doubled inside its literal.
    EXPECT_EQ(host.sqls().last(), "delete QORBGA where BGA001='RVTPX42' and BGA002='O''1' ");
    EXPECT_EQ(scalar("select count(*) from QORBGA").toInt(), 1);
    ASSERT_EQ(form->usageLog.size(), 1);
    // The log keeps the raw key, and 5A marks the successful delete.
    EXPECT_EQ(form->usageLog[0][2], "O'1");
    EXPECT_EQ(form->usageLog[0][4], "5A");
}

TEST_F(DataModule, ADeleteThatRaisesLogsFailureAndKeepsTheSideEntries)
{
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A01')");
    TdmRadical *module = createEntries();
    module->ApplyThroughPhantom = true;
    module->OpenMaster("", "", 0);
    module->cdsPhantom()->setAppServer(nullptr); // the snapshot cannot reach the server
    const int requests = host.sqls().size();
    // The snapshot's apply fails before any request is sent, so the delete returns false without
    // touching either table.
    EXPECT_FALSE(module->ApplyMaster(false));
    EXPECT_EQ(host.sqls().size(), requests);
    EXPECT_EQ(scalar("select count(*) from QORBGA").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from NWFJDF").toInt(), 3);
    ASSERT_EQ(form->usageLog.size(), 1);
    // The failed delete is still logged, as 5B, but no box is shown.
    EXPECT_EQ(form->usageLog[0][4], "5B");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(DataModule, ARefusedSaveKeepsTheUsersValuesAndReportsFailure)
{
    host.setMessage("110001002", "存檔失敗");
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A01')");
    TdmRadical *module = createEntries();
    module->ApplyThroughPhantom = true;
    ClientDataSet *cds = module->cdsMaster();
    module->OpenMaster("JDF001 = 'A01'", "", 0);
    form->mode = 1;
    module->RestoreFromPhantom(true);
    exec("DELETE FROM NWFJDF WHERE JDF001 = 'A01'"); // another user deletes the row
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("2101");
    // The update now matches no row, and the module reports this as a refused save.
    EXPECT_FALSE(module->ApplyMaster(true));
    EXPECT_EQ(boxTexts(), QStringList{"存檔失敗"});
    EXPECT_EQ(cds->recordCount(), 1);
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "A01");
    // The master keeps the record with the user's edit so it can be saved again.
    EXPECT_EQ(cds->fieldByName("JDF002")->asString(), "2101");
    // The snapshot's pending changes are dropped after the refusal.
    EXPECT_EQ(module->cdsPhantom()->changeCount(), 0);
    ASSERT_EQ(form->usageLog.size(), 1);
    EXPECT_EQ(form->usageLog[0][4], "4B");

    // A refused delete: the row stays and the side entries too.
    exec("INSERT INTO NWFJDF VALUES ('A09', NULL, NULL, NULL, NULL, NULL, NULL)");
    exec("INSERT INTO QORBGA VALUES ('RVTPX42', 'A09')");
    // The trigger makes the server refuse the delete of A09 alone.
    exec("CREATE TRIGGER KEEP_A09 BEFORE DELETE ON NWFJDF WHEN old.JDF001 = 'A09' "
         "BEGIN SELECT RAISE(ABORT, 'A09 is in use'); END");
    module->OpenMaster("JDF001 = 'A09'", "", 0);
    EXPECT_FALSE(module->ApplyMaster(false));
    // The refused delete shows a box as well, making two in this test.
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(masterKeys(module), QStringList{"A09"});
    EXPECT_EQ(module->cdsPhantom()->changeCount(), 0);
    // Both side entries survive because the side-table delete is sent only after a successful row
    // delete.
    EXPECT_EQ(scalar("select count(*) from QORBGA").toInt(), 2);
    for (const QString &sql : host.sqls())
        EXPECT_FALSE(sql.startsWith("delete QORBGA")) << sql.toStdString();
    ASSERT_EQ(form->usageLog.size(), 2);
    EXPECT_EQ(form->usageLog[1][4], "5B");
}

TEST_F(DataModule, WithoutTheSnapshotChangesAreAppliedFromTheMaster)
{
    host.setMessage("110001002", "存檔失敗");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    form->mode = 2;
    cds->append();
    cds->fieldByName("JDF001")->setAsString("C01");
    cds->fieldByName("JDF002")->setAsString("1101");
    // Without the snapshot the master's own pending change is applied, and the new row stays
    // current.
    ASSERT_TRUE(module->ApplyMaster(true));
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'C01'").toString(), "1101");
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "C01");
    EXPECT_EQ(form->usageLog.last()[4], "3A");

    // A modify the server refuses fails and keeps the entered value.
    form->mode = 1;
    module->OpenMaster("JDF001 = 'A01'", "", 0);
    exec("DELETE FROM NWFJDF WHERE JDF001 = 'A01'");
    cds->edit();
    cds->fieldByName("JDF002")->setAsString("2101");
    // The update matches no row, so this save is refused just as it is through the snapshot.
    EXPECT_FALSE(module->ApplyMaster(true));
    EXPECT_EQ(boxTexts(), QStringList{"存檔失敗"});
    EXPECT_EQ(form->usageLog.last()[4], "4B");
    EXPECT_EQ(cds->fieldByName("JDF002")->asString(), "2101");
}

TEST_F(DataModule, ADetailConditionNarrowsTheMasterRows)
{
    exec("CREATE TABLE NWFJDD (JDF001 VARCHAR(6) NOT NULL, JDD002 VARCHAR(10))");
    exec("INSERT INTO NWFJDD VALUES ('A02', 'X')");
    exec("INSERT INTO NWFJDD VALUES ('B01', 'X')");
    exec("INSERT INTO NWFJDD VALUES ('A01', 'Y')");
    // The detail table NWFJDD is joined to the master on JDF001, so the value argument filters
    // master rows by their detail rows.
    auto *module = new TdmRvtpx42(
        form.get(), "<Projects Version=\"0.19\"><Project ProjectName=\"RVTPX42\">\n"
                    "<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\">\n"
                    "<SQL><![CDATA[select NWFJDF.* from NWFJDF]]></SQL>\n"
                    "<Details><TableInfo Unique_Table=\"NWFJDD\" Unique_Keys=\"JDF001\">"
                    "<SQL><![CDATA[select NWFJDD.* from NWFJDD]]></SQL></TableInfo></Details>\n"
                    "</TableInfo></Project></Projects>");
    module->DataModuleCreate();
    struct Case {
        QString where;
        QString value;
        QStringList keys;
    };
    // A master row is kept only if a detail row matches the value condition; a blank where or
    // value adds nothing, so case three gives both A keys in key order.
    const QList<Case> cases = {
        {"JDF001 like 'A%'", "JDD002 = 'X'", {"A02"}},
        {"", "JDD002 = 'X'", {"A02", "B01"}},
        {"JDF001 like 'A%'", " ", {"A01", "A02"}},
        {" ", "JDD002 = 'Y'", {"A01"}},
        // An OR in the condition stays inside its own bracket.
        {"JDF001 = 'B01' or JDF001 like 'A%'", "JDD002 = 'Y'", {"A01"}},
        // A trailing comment ends at its line and takes no bracket with it.
        {"JDF001 like 'A%' --", "JDD002 = 'X'", {"A02"}},
    };
    for (const Case &c : cases) {
        module->OpenMasterWithParam(c.where, c.value, "", 0);
        EXPECT_EQ(masterKeys(module), c.keys) << c.where.toStdString() << c.value.toStdString();
    }
}

TEST_F(DataModule, NewRecordsGetDefaultsAndANumber)
{
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    module->AutoNumber = true;
    module->ApplyThroughPhantom = true;
    // With the snapshot on, the flag makes a new record re-open the snapshot from the server,
    // leaving it open but empty.
    module->RefreshOnNewRecord = true;
    module->BillStatus.NumberingKind = 1;
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    // Kind 1 gives today's yyyyMMdd digits followed by serial 00001, since no number exists for
    // today.
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(),
              QDate::currentDate().toString("yyyyMMdd") + "00001");
    EXPECT_FALSE(cds->fieldByName("DOC003")->isNull());
    EXPECT_TRUE(module->cdsPhantom()->active()); // emptied from the server
    EXPECT_TRUE(module->IsAutoNumbering());
    cds->cancel();

    module->BillStatus.NumberingKind = 7; // numbers come from elsewhere
    cds->append();
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "");
    EXPECT_FALSE(module->IsAutoNumbering());
    cds->cancel();

    // Without the snapshot a refresh cannot replace the rows under the new record.
    module->ApplyThroughPhantom = false;
    cds->append();
    EXPECT_EQ(cds->state(), DataSetState::Insert);
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC002")->setAsString("N1");
    // The insert posts normally and ends as the dataset's only row.
    cds->post();
    EXPECT_EQ(cds->recordCount(), 1);
}

TEST_F(DataModule, FieldConditionsQuoteTextValues)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    cds->fieldByName("JDF002")->setAsString("O'Neil");
    QString condition;
    // The second argument, upper-cased, replaces the field name, and text values are quoted with
    // inner quotes doubled.
    module->FieldCondition(cds->fieldByName("JDF002"), "nda001", condition);
    EXPECT_EQ(condition, "(NDA001='O''Neil')");

    ClientDataSet numbers;
    numbers.fieldDefs().add("QTY", FieldType::Integer);
    numbers.createDataSet();
    numbers.append();
    numbers.fieldByName("QTY")->setAsInteger(5);
    module->FieldCondition(numbers.fieldByName("QTY"), "qty", condition);
    // Numeric values are written bare, without quotes.
    EXPECT_EQ(condition, "(QTY=5)");
}

TEST_F(DataModule, KeysFocusAndPromptsWorkOnTheKeyFields)
{
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");
    cds->fieldByName("DOC002")->setAsString("N1");
    QStringList values;
    module->KeyValues(values);
    EXPECT_EQ(values, (QStringList{"PO", "N1"}));
    QString text;
    // Passing true joins every key value with no separator; passing false leaves out the second
    // key here.
    module->KeyValuesText(true, text);
    EXPECT_EQ(text, "PON1");
    module->KeyValuesText(false, text);
    EXPECT_EQ(text, "PO");

    EXPECT_TRUE(module->EnsureKeyValue("ignored")); // the last key has a value
    cds->fieldByName("DOC002")->setAsString("");
    cds->fieldByName("DOC002")->setDisplayLabel("單號");
    QString answer = "";
    // The responder puts the current answer into the input box and returns true, as if the user
    // pressed OK.
    Application::instance()->setInputBoxResponder([&](const InputBoxRequest &, QString &value) {
        value = answer;
        return true;
    });
    // An empty answer leaves the key blank, so the check fails.
    EXPECT_FALSE(module->EnsureKeyValue(""));
    answer = "20240315000019999"; // longer than the field
    EXPECT_TRUE(module->EnsureKeyValue(""));
    // The answer is cut to the field's 13 characters before it is stored.
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500001");
    const auto &asked = Application::instance()->inputBoxLog();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].caption, "複製");
    // Each prompt is logged; the prompt is the fixed text followed by the blank key's label.
    EXPECT_EQ(asked[0].prompt, "請輸入單號");
}

TEST_F(DataModule, AuditColumnsToggleAndMoveToTheEnd)
{
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    // A null data source is accepted without error.
    module->AttachDataSource(nullptr);
    DataSource source;
    source.setObjectName("dsMaster");
    // Attaching binds the source to the master and hides the audit columns.
    module->AttachDataSource(&source);
    EXPECT_EQ(source.dataSet(), cds);
    EXPECT_EQ(module->FormDataSource(), &source);
    EXPECT_FALSE(cds->fieldByName("JDF901")->visible()); // hidden on attachment
    EXPECT_TRUE(cds->fieldByName("JDF002")->visible());

    // The first toggle shows the four audit columns as read-only and moves them, in order, to the
    // end of the field list.
    module->ToggleAuditFields();
    const int count = cds->fieldCount();
    for (const char *name : {"JDF901", "JDF902", "JDF903", "JDF904"}) {
        Field *f = cds->fieldByName(name);
        EXPECT_TRUE(f->visible()) << name;
        EXPECT_TRUE(f->readOnly()) << name;
    }
    EXPECT_EQ(cds->fieldByName("JDF904")->index(), count - 1);
    EXPECT_EQ(cds->fieldByName("JDF901")->index(), count - 4);
    // A second toggle hides them again.
    module->ToggleAuditFields();
    EXPECT_FALSE(cds->fieldByName("JDF903")->visible());
}

TEST_F(DataModule, PastingRowsAppendsAndPostsAllButASingleLine)
{
    host.setMessage("110001001", "加入失敗，繼續？");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    // A null entry skips the matching tab-separated column of each pasted line.
    const QList<Field *> fields = {cds->fieldByName("JDF001"), nullptr, cds->fieldByName("JDF002")};

    // A single line without a trailing CR is appended but left in Insert for the user to finish.
    module->PasteRows("C01\tskip\t1101", fields);
    EXPECT_EQ(cds->state(), DataSetState::Insert);
    EXPECT_EQ(cds->fieldByName("JDF002")->asString(), "1101");
    cds->cancel();

    // Each CR-ended line is appended and posted; after the paste the cursor is on the first posted
    // row.
    module->PasteRows("C01\tx\t1101\rC02\tx\t2101\rC03\tx\t1101\r", fields);
    EXPECT_EQ(cds->state(), DataSetState::Browse);
    EXPECT_EQ(cds->recordCount(), 3);
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "C01");

    // A failing row asks whether to go on; Cancel stops.
    cds->fieldByName("JDF002")->setOnValidate([](Field *f) {
        if (f->asString() == "BAD")
            throw Exception("bad account");
    });
    // The failing row shows the host's continue message, and Cancel stops before any later row, so
    // none is added.
    Application::instance()->setMessageBoxResponder(
        [](const MessageBoxRequest &) { return int(idCancel); });
    module->PasteRows("D01\tx\tBAD\rD02\tx\t1101\rD03\tx\t1101", fields);
    EXPECT_EQ(cds->recordCount(), 3);
    EXPECT_EQ(boxTexts(), QStringList{"加入失敗，繼續？"});
    Application::instance()->setMessageBoxResponder(
        [](const MessageBoxRequest &) { return int(idOk); });
    // With OK the failing row is dropped, the other two are posted, and the cursor again lands on
    // the first posted row.
    module->PasteRows("D01\tx\tBAD\rD02\tx\t1101\rD03\tx\t1101", fields);
    EXPECT_EQ(cds->recordCount(), 5);
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "D02");
}
