/*
 * Covers the radical data module's record handling: initialising a new record before it is
 * numbered, placing the trailing field last on attachment, reading host replies for rows, message
 * boxes by id, pasting tab-separated lines, and copying between the master and its phantom.
 * TdmBooks overrides InitNewRecord to log each dataset it is given and fill DOC001, so tests can
 * see when and on which datasets initialisation runs. Each test drives the module through its
 * public calls and checks field values, dataset state and the host's logs.
 */
#include "dm_radical_fixture.h"

#include "platform/data/data_source.h"

#include <QDate>

using namespace qor;

namespace
{

// A module that fills the book of every new record, as a descendant fills its defaults.
class TdmBooks : public TdmRadical
{
public:
    // Loads the given metaphor lines into the master's definition; the test calls DataModuleCreate
    // afterwards.
    TdmBooks(QObject *owner, const QString &metaphor) : TdmRadical(owner)
    {
        ipMaster()->setMetaphorLines(metaphor.split('\n'));
    }
    // Records every dataset passed in, in call order, and sets DOC001 to SO only where such a
    // field exists.
    void InitNewRecord(DataSet *dataSet) override
    {
        initialised.append(dataSet);
        if (Field *book = dataSet->findField("DOC001"))
            book->setAsString("SO");
    }
    QList<DataSet *> initialised;
};

} // namespace

TEST_F(DataModule, ANewRecordIsInitialisedBeforeItIsNumbered)
{
    exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500007', '20240315')");
    exec("INSERT INTO NWFDOC VALUES ('SO', '2024031500042', '20240315')");
    auto *module = new TdmBooks(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    module->AutoNumber = true;
    module->BillStatus.NumberingKind = 3; // by year: the date of today does not matter
    host.setDocumentNumberWidth(13);
    // SQL substr is 1-based, so substr(DOC002, 5) drops the first four characters: '2024031500042'
    // becomes this year followed by '031500042', which puts both rows in the current year's
    // sequence.
    exec(QStringLiteral("UPDATE NWFDOC SET DOC002 = '%1' || substr(DOC002, 5)")
             .arg(QDate::currentDate().year()));
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    // The append ran InitNewRecord exactly once, and on the master itself.
    ASSERT_EQ(module->initialised, QList<DataSet *>{cds});
    // The book the descendant filled in picks the sequence.
    EXPECT_EQ(cds->fieldByName("DOC001")->asString(), "SO");
    // The PO row ends in 7 and the SO row in 42, so 43 shows that the SO book set during
    // initialisation chose the sequence.
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(),
              QString::number(QDate::currentDate().year()) + "031500043");
    EXPECT_EQ(cds->fieldByName("DOC003")->asString(), ""); // defaults after both
    EXPECT_FALSE(cds->fieldByName("DOC003")->isNull());
    cds->cancel();

    // Another dataset sharing the handler is initialised but never numbered.
    ClientDataSet lines;
    lines.fieldDefs().add("DOC001", FieldType::String, 4);
    lines.fieldDefs().add("DOC002", FieldType::String, 13);
    lines.fieldDefs().add("QTY", FieldType::Integer);
    lines.createDataSet();
    // Routes this dataset's new records through the module's common new-record handler.
    lines.setOnNewRecord([module](DataSet *d) { module->cdsCommonNewRecord(d); });
    // The length of the host's SQL log before the append; an unchanged length afterwards shows no
    // numbering query went out for this dataset.
    const int requests = host.sqls().size();
    lines.append();
    EXPECT_EQ(module->initialised.last(), &lines);
    EXPECT_EQ(lines.fieldByName("DOC001")->asString(), "SO");
    EXPECT_EQ(lines.fieldByName("DOC002")->asString(), "");
    EXPECT_EQ(lines.fieldByName("QTY")->asInteger(), 0);
    EXPECT_EQ(host.sqls().size(), requests);
}

TEST_F(DataModule, TheTrailingFieldIsShownLastOnAttachment)
{
    TdmRadical *module = createEntries();
    module->BillStatus.TrailingField = "JDF902";
    ClientDataSet *cds = module->cdsMaster();
    DataSource source;
    source.setObjectName("dsMaster");
    // Attaching is the step that hides the audit columns and moves the trailing field to the end.
    module->AttachDataSource(&source);
    // The other audit columns are hidden; the trailing one is shown, after all others.
    EXPECT_FALSE(cds->fieldByName("JDF901")->visible());
    EXPECT_FALSE(cds->fieldByName("JDF904")->visible());
    EXPECT_TRUE(cds->fieldByName("JDF902")->visible());
    EXPECT_EQ(cds->fieldByName("JDF902")->index(), cds->fieldCount() - 1);
    EXPECT_EQ(cds->fieldByName("JDF001")->index(), 0);

    // A trailing field the master lacks changes nothing.
    module->BillStatus.TrailingField = "JDF999";
    const int lastBefore = cds->fieldByName("JDF902")->index();
    // Called directly with a name the master lacks; JDF902 keeps the last index it got on
    // attachment.
    module->ArrangeTrailingField();
    EXPECT_EQ(cds->fieldByName("JDF902")->index(), lastBefore);
}

TEST_F(DataModule, HostMarkersCountAsNoRows)
{
    TdmRadical *module = createEntries();
    struct Case {
        const char *what;
        QString reply;
        bool rows;
    };
    // Builds a host reply as recordset XML with one JDF001 column, with or without a single row.
    const auto reply = [](bool withRow) {
        qor::Recordset rs;
        qor::RecordsetColumn column;
        column.name = "JDF001";
        column.size = 6;
        rs.addColumn(column);
        if (withRow)
            rs.appendRow({QVariant("A01")});
        return QString::fromUtf8(rs.saveXml());
    };
    const QList<Case> cases = {
        {"a row", reply(true), true},
        {"no row", reply(false), false},
        {"no table", QString::fromUtf8(qor::Recordset::marker("TABLE NO EXIST").saveXml()), false},
        {"no data", QString::fromUtf8(qor::Recordset::marker("NOT DATA").saveXml()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new query for each case, owned by the module and destroyed at the end of the
        // iteration.
        TurADODataSet query(module);
        query.LoadFromString(c.reply);
        EXPECT_EQ(HasRows(&query), c.rows);
    }
    // A null query also counts as having no rows.
    EXPECT_FALSE(HasRows(nullptr));
}

TEST_F(DataModule, MessagesByIdUseTheWindowsCaptionAndTheGivenButtons)
{
    host.setMessage("110001001", "第 %s 筆加入失敗，繼續？");
    TdmRadical *module = createEntries();
    // Every box answers Cancel, so each ShowMessageById call returns idCancel whatever buttons it
    // shows.
    Application::instance()->setMessageBoxResponder(
        [](const MessageBoxRequest &) { return int(idCancel); });
    EXPECT_EQ(module->ShowMessageById("110001001", {"3"}, mbOkCancel), int(idCancel));
    EXPECT_EQ(module->ShowMessageById("110001001", {"4"}, mbOk, "匯入"), int(idCancel));
    // An unknown id still shows a box, with a fixed text naming the id.
    EXPECT_EQ(module->ShowMessageById("999999999"), int(idCancel));
    const auto &boxes = Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].text, "第 3 筆加入失敗，繼續？");
    // With no caption argument the box takes the window's caption; the second call's explicit
    // caption replaces it.
    EXPECT_EQ(boxes[0].caption, "進口常用分錄");
    EXPECT_EQ(boxes[0].flags, int(mbOkCancel));
    EXPECT_EQ(boxes[1].caption, "匯入");
    EXPECT_EQ(boxes[1].flags, int(mbOk));
    EXPECT_EQ(boxes[2].text, "Message ID[999999999] not define");
}

TEST_F(DataModule, PastingAsksToGoOnOnlyWhileLinesRemain)
{
    host.setMessage("110001001", "加入失敗，繼續？");
    TdmRadical *module = createEntries();
    ClientDataSet *cds = module->cdsMaster();
    const QList<Field *> fields = {cds->fieldByName("JDF001"), cds->fieldByName("JDF002")};
    // A line whose JDF002 is BAD fails validation and is not added.
    cds->fieldByName("JDF002")->setOnValidate([](Field *f) {
        if (f->asString() == "BAD")
            throw Exception("bad account");
    });
    struct Case {
        QString text;
        int asked;
        QStringList keys;
    };
    const QList<Case> cases = {
        // After the failing last line only the line feed of its line end is left.
        {"D01\t1101\rD02\tBAD\r\n", 0, {"D01"}},
        {"E01\tBAD\rE02\t1101\rE03\t1101", 1, {"D01", "E02", "E03"}},
    };
    // The master is not emptied between cases, so D01 from the first paste is still present after
    // the second. The box log is cleared first, so the count covers only this paste. In the second
    // case E01 fails with lines left, one question is asked, and E02 and E03 are still added.
    for (const Case &c : cases) {
        qor::Application::instance()->clearBoxLogs();
        module->PasteRows(c.text, fields);
        EXPECT_EQ(boxTexts().size(), c.asked) << c.text.toStdString();
        // A failed line leaves the master in browse state, not on an unposted insert.
        EXPECT_EQ(cds->state(), DataSetState::Browse) << c.text.toStdString();
        EXPECT_EQ(masterKeys(module), c.keys) << c.text.toStdString();
    }
}

// The snapshot is a copy of the rows in storage order; the master may show them in another
// order. Whatever the orders, the copy's current record is the master's, and back.
TEST_F(DataModule, CopyingDataKeepsTheSameRecordCurrentWhateverTheOrder)
{
    struct Case {
        const char *order; // the master's index
        const char *at;    // the record current in the master
    };
    const Case cases[] = {{"", "A02"}, {"JDF002", "B01"}, {"JDF002", "A02"}, {"JDF001", "B01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.order) + " at " + c.at);
        // A fresh module for each case, freed at the end of the iteration.
        std::unique_ptr<TdmRadical> module(createEntries());
        module->OpenMaster("", "", 0);
        ClientDataSet *master = module->cdsMaster();
        // A local add puts a row at the end of the storage whatever the order.
        master->append();
        master->fieldByName("JDF001")->setAsString("A00");
        master->fieldByName("JDF002")->setAsString("0000");
        master->post();
        // An empty order keeps storage order, where A00 is last; ordering by JDF002 puts A00 first
        // with its 0000 account.
        master->setIndexFieldNames(c.order);
        ASSERT_TRUE(master->locate("JDF001", QString(c.at)));
        // Copies the master into the phantom; the phantom's current record must match the
        // master's.
        module->CopyData(false);
        EXPECT_EQ(module->cdsPhantom()->fieldByName("JDF001")->asString(), c.at);
        // Reordering the phantom before copying back checks the reverse direction under a
        // different order.
        module->cdsPhantom()->setIndexFieldNames("JDF002");
        ASSERT_TRUE(module->cdsPhantom()->locate("JDF001", QString("A01")));
        module->CopyData(true);
        EXPECT_EQ(master->fieldByName("JDF001")->asString(), "A01");
    }
}
