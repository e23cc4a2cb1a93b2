/*
 * Checks how the documents module builds the next document number from the rows already in NWFDOC.
 * Each case empties the table and seeds DOC001/DOC002 pairs. It then sets the numbering kind,
 * prefix, date field and host number width, and asks NextNumber for a new record of book PO. A
 * second test checks that assigning a number to a browsed record moves it to edit state and writes
 * DOC002.
 */
#include "dm_radical_fixture.h"

#include <QDate>

using namespace qor;

namespace
{

class DataModuleNumbering : public DataModule
{
protected:
    // Builds the master from the documents metaphor, with the form as owner, so every numbering
    // test starts from the same definition.
    TdmRvtpx42 *createDocuments()
    {
        auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
        module->DataModuleCreate();
        return module;
    }
};

} // namespace

TEST_F(DataModuleNumbering, NumbersFollowWidthPrefixDateAndStep)
{
    // Taken once before the loop; the two today's-date cases expect either the full date or its
    // first six characters ahead of the serial.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    struct Case {
        const char *what;
        QStringList rows; // DOC001, DOC002 pairs of the table
        int kind;
        int width;
        QString prefix;
        QString dateField; // empty: none set
        QString date;      // text of the date field
        int step;
        QString number;
    };
    // In the expected numbers the width covers prefix, date part and serial together: PO +
    // 20240315 + 001 is 13 characters, and 2024 + 002 fills a width of 7.
    const QList<Case> cases = {
        {"an empty table starts the serial at the step",
         {},
         4,
         13,
         "PO",
         "DOC003",
         "20240315",
         1,
         "PO20240315001"},
        {"a larger step skips numbers",
         {"PO", "2024031500007"},
         1,
         13,
         "",
         "DOC003",
         "20240315",
         3,
         "2024031500010"},
        {"a step of 0 repeats the highest number",
         {"PO", "2024031500007"},
         1,
         13,
         "",
         "DOC003",
         "20240315",
         0,
         "2024031500007"},
        {"kind 7 numbers like kind 1 when asked",
         {"PO", "2024031500007"},
         7,
         13,
         "",
         "DOC003",
         "20240315",
         1,
         "2024031500008"},
        {"other dates do not count",
         {"PO", "2024031500007", "PO", "2024031600042"},
         1,
         13,
         "",
         "DOC003",
         "20240315",
         1,
         "2024031500008"},
        {"a tail that is not a number starts again",
         {"PO", "PO202403A01"},
         5,
         11,
         "PO",
         "DOC003",
         "20240315",
         1,
         "PO202403001"},
        {"an empty prefix leaves the date alone",
         {},
         4,
         12,
         "",
         "DOC003",
         "20240315",
         1,
         "202403150001"},
        {"the width gives the serial its digits",
         {"PO", "2024001"},
         3,
         7,
         "",
         "DOC003",
         "20240315",
         1,
         "2024002"},
        {"a document date without text takes today's",
         {},
         1,
         13,
         "",
         "DOC003",
         "",
         1,
         today + "00001"},
        {"no document date field takes today's",
         {},
         2,
         10,
         "",
         "",
         "20240315",
         1,
         today.left(6) + "0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM NWFDOC");
        // Reads the rows two at a time, so an odd last entry would be ignored; the third column
        // stays NULL.
        for (qsizetype i = 0; i + 1 < c.rows.size(); i += 2)
            exec(QStringLiteral("INSERT INTO NWFDOC VALUES ('%1', '%2', NULL)")
                     .arg(c.rows.at(i), c.rows.at(i + 1)));
        // A fresh module for each case, freed at the end of the iteration, so no settings carry
        // over between cases.
        const std::unique_ptr<TdmRadical> module(createDocuments());
        module->BillStatus.NumberingKind = c.kind;
        module->BillStatus.NumberPrefix = c.prefix;
        module->BillStatus.DateField = c.dateField;
        host.setDocumentNumberWidth(c.width);
        ClientDataSet *cds = module->cdsMaster();
        cds->append();
        cds->fieldByName("DOC001")->setAsString("PO");
        // An empty text here is what sends the date-without-text case to today's date.
        cds->fieldByName("DOC003")->setAsString(c.date);
        QString number;
        module->NextNumber(c.step, number);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(DataModuleNumbering, AssigningANumberEditsABrowsedRecord)
{
    // The only stored number is 2024031500007, so the next one is ...00008.
    exec("INSERT INTO NWFDOC VALUES ('PO', '2024031500007', '20240315')");
    TdmRadical *module = createDocuments();
    module->BillStatus.NumberingKind = 1;
    module->BillStatus.DateField = "DOC003";
    module->OpenMaster("", "", 0);
    ClientDataSet *cds = module->cdsMaster();
    ASSERT_EQ(cds->state(), DataSetState::Browse);
    module->AssignNextNumber(false);
    EXPECT_EQ(cds->state(), DataSetState::Edit);
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500008");
    // Cancel drops the edit, so the row holds ...00007 again and the second assignment yields the
    // same next number; DOC001 keeps PO.
    cds->cancel();
    module->AssignNextNumber(true);
    EXPECT_EQ(cds->fieldByName("DOC002")->asString(), "2024031500008");
    EXPECT_EQ(cds->fieldByName("DOC001")->asString(), "PO");
}
