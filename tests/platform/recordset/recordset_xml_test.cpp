/*
 * Checks reading and writing a Recordset as an XML rowset text with a schema section and a data
 * section. document wraps column definitions and row data in the fixed namespace header, and
 * reloaded round-trips a recordset through saveXml and loadXml. The tests cover schema properties,
 * Null and empty values, every column type, the exact spellings written, empty recordsets, names
 * that are not XML names and pending changes. They also cover updates with the original last,
 * characters XML cannot hold, boolean spellings, malformed text that must leave the old contents
 * intact, error positions and the marker.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

using qor::FieldType;
using qor::Recordset;
using qor::RecordsetColumn;

namespace
{

// Precision and scale matter only for the BCD and FMTBcd columns.
RecordsetColumn col(const QString &name, FieldType type, int size = 0, int precision = 0,
                    int scale = 0)
{
    RecordsetColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.precision = precision;
    c.scale = scale;
    return c;
}

Recordset reloaded(const Recordset &rs)
{
    // The callers read back.value straight away, which relies on loadXml leaving the cursor on the
    // first row.
    Recordset back;
    back.loadXml(rs.saveXml());
    return back;
}

std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// The header binds the s, dt, rs and z prefixes. The wrong-namespace case shows that the reader
// checks the namespace behind the s prefix, not just the prefix.
const char *const Head = R"(<xml xmlns:s="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"
     xmlns:dt="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"
     xmlns:rs="urn:schemas-microsoft-com:rowset" xmlns:z="#RowsetSchema">
)";

// Assembles a full text around the given column definitions and data. An empty data string leaves
// out the data section entirely.
QByteArray document(const char *schemaColumns, const char *data)
{
    return QByteArray(Head) + "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" " +
           "content=\"eltOnly\">" + schemaColumns +
           "<s:extends type=\"rs:rowbase\"/></s:ElementType></s:Schema>" + data + "</xml>";
}

// Five columns that exercise the schema properties: a non-nullable key with base table, base
// column and key flag, and an Integer with base properties but no key flag. The third has the XML
// name c2 and the column name "Account Name", the fourth is a Boolean with an explicit false key
// flag, and the fifth is a dateTime.
const char *const LayoutColumns =
    R"(<s:AttributeType name="BCB001" rs:number="1" rs:basetable="QORBCB" rs:basecolumn="BCB001" rs:keycolumn="true">
         <s:datatype dt:type="string" rs:dbtype="str" dt:maxLength="8" rs:maybenull="false"/>
       </s:AttributeType>
       <s:AttributeType name="BCB003" rs:number="2" rs:basetable="QORBCB" rs:basecolumn="BCB003">
         <s:datatype dt:type="int" dt:maxLength="4" rs:precision="10" rs:fixedlength="true"/>
       </s:AttributeType>
       <s:AttributeType name="c2" rs:name="Account Name" rs:number="3">
         <s:datatype dt:type="string" dt:maxLength="60"/>
       </s:AttributeType>
       <s:AttributeType name="BCB005" rs:number="4" rs:basetable="QORBCB" rs:basecolumn="BCB005" rs:keycolumn="false">
         <s:datatype dt:type="boolean"/>
       </s:AttributeType>
       <s:AttributeType name="BCB902" rs:number="5" rs:basetable="QORBCB" rs:basecolumn="BCB902">
         <s:datatype dt:type="dateTime"/>
       </s:AttributeType>)";

} // namespace

TEST(RecordsetXml, ReadsTheSchemaColumnPropertiesAndRows)
{
    Recordset rs;
    // The second row omits BCB003 and BCB902, which then read as Null, and gives c2 an empty
    // value.
    rs.loadXml(document(LayoutColumns, R"(<rs:data>
        <z:row BCB001="A01" BCB003="12" c2="進口常用分錄" BCB005="True" BCB902="2026-12-12T13:45:00"/>
        <z:row BCB001="A02" c2="" BCB005="false"/>
      </rs:data>)"));

    ASSERT_EQ(rs.columnCount(), 5);
    // rs:dbtype "str" selects the narrow String type; a string column without it, like c2, becomes
    // WideString.
    EXPECT_EQ(rs.column(0).type, FieldType::String);
    EXPECT_EQ(rs.column(0).size, 8);
    EXPECT_FALSE(rs.column(0).nullable);
    EXPECT_EQ(rs.column(1).type, FieldType::Integer);
    // The column takes its name from rs:name, while row attributes still use the XML name c2.
    EXPECT_EQ(rs.column(2).name, QStringLiteral("Account Name"));
    EXPECT_EQ(rs.column(2).type, FieldType::WideString);
    EXPECT_EQ(rs.column(3).type, FieldType::Boolean);
    EXPECT_EQ(rs.column(4).type, FieldType::DateTime);

    EXPECT_EQ(rs.columnProperty(0, "BASETABLENAME"), QVariant(QStringLiteral("QORBCB")));
    // Property names are matched in any case.
    EXPECT_EQ(rs.columnProperty(0, "basecolumnname"), QVariant(QStringLiteral("BCB001")));
    EXPECT_EQ(rs.columnProperty(0, "KEYCOLUMN"), QVariant(true));
    EXPECT_EQ(rs.columnProperty(3, "KEYCOLUMN"), QVariant(false));
    // Absent properties are Null, not empty or false.
    EXPECT_TRUE(rs.columnProperty(1, "KEYCOLUMN").isNull());
    EXPECT_TRUE(rs.columnProperty(2, "BASETABLENAME").isNull());
    EXPECT_TRUE(rs.columnProperty(2, "BASECOLUMNNAME").isNull());
    EXPECT_TRUE(rs.columnProperty(0, "NOSUCHPROPERTY").isNull());

    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value("BCB003"), QVariant(12));
    EXPECT_EQ(rs.value("Account Name").toString(), QStringLiteral("進口常用分錄"));
    EXPECT_EQ(rs.value("BCB005"), QVariant(true));
    EXPECT_EQ(rs.value("BCB902").toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(13, 45, 0)));
    rs.moveNext();
    EXPECT_TRUE(rs.value("BCB003").isNull());
    EXPECT_TRUE(rs.value("BCB902").isNull());
    // An empty attribute is an empty string, an absent one Null.
    EXPECT_FALSE(rs.value("Account Name").isNull());
    EXPECT_EQ(rs.value("Account Name").toString(), QString());
    EXPECT_EQ(rs.value("BCB005"), QVariant(false));
}

TEST(RecordsetXml, EveryTypeRoundTrips)
{
    struct Case {
        RecordsetColumn column;
        QVariant value;
    };
    // FixedChar keeps its trailing blanks up to the column size.
    RecordsetColumn fixed = col("FIX", FieldType::FixedChar, 4);
    RecordsetColumn key = col("KEY", FieldType::String, 8);
    key.baseTable = "QORBCB";
    key.baseColumn = "BCB001";
    key.keyColumn = true;
    key.nullable = false;
    // Each column definition must compare equal after the reload, and each value must come back
    // equal with the same variant type. The extremes of SmallInt, Integer, LargeInt and Word test
    // the range limits. 0.1 + 0.2 is not exactly 0.3, so the Float text must keep enough digits to
    // compare equal. The BCD and FMTBcd values are strings, so digits beyond double precision
    // survive, and the WIDE value carries characters that XML must escape.
    const QList<Case> cases = {
        {key, QStringLiteral("A01")},
        {fixed, QStringLiteral("AB  ")},
        {col("WIDE", FieldType::WideString, 20), QStringLiteral("會計科目 <&\"'>")},
        {col("GUID", FieldType::Guid, 38),
         QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
        {col("SMALL", FieldType::SmallInt), -32768},
        {col("INT", FieldType::Integer), 2147483647},
        {col("BIG", FieldType::LargeInt), QVariant(qlonglong(-9000000000000000000LL))},
        {col("WORD", FieldType::Word), 65535},
        {col("AUTO", FieldType::AutoInc), 7},
        {col("BOOL", FieldType::Boolean), true},
        {col("FLOAT", FieldType::Float), 0.1 + 0.2},
        {col("CURR", FieldType::Currency), 1234.5678},
        {col("BCD", FieldType::BCD, 0, 13, 4), QStringLiteral("-12345678.1200")},
        {col("FMT", FieldType::FMTBcd, 0, 30, 8),
         QStringLiteral("1234567890123456789012.12345678")},
        {col("DATE", FieldType::Date), QDate(2026, 12, 12)},
        {col("TIME", FieldType::Time), QTime(23, 59, 58, 120)},
        {col("DT", FieldType::DateTime), QDateTime(QDate(1999, 1, 31), QTime(0, 0, 1))},
        {col("TS", FieldType::TimeStamp), QDateTime(QDate(2026, 2, 28), QTime(8, 30, 0, 5))},
        {col("MEMO", FieldType::Memo), QStringLiteral("line 1\nline 2\ttab\r\nend ")},
        {col("WMEMO", FieldType::WideMemo), QStringLiteral("分錄\n說明")},
        {col("BLOB", FieldType::Blob), QByteArray("\x00\x01\xfe\xff", 4)},
    };
    Recordset rs;
    QVariantList values, nulls;
    for (const Case &c : cases) {
        rs.addColumn(c.column);
        values << c.value;
        nulls << QVariant();
    }
    rs.appendRow(values);
    // A second row of Nulls checks that Null round-trips for every type.
    rs.appendRow(nulls);

    const Recordset back = reloaded(rs);
    ASSERT_EQ(back.columnCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).column.name.toStdString());
        EXPECT_EQ(back.column(i), rs.column(i));
    }
    // back is const, so a clone supplies a cursor that can move.
    Recordset cursor = back.clone();
    ASSERT_EQ(cursor.recordCount(), 2);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).column.name.toStdString());
        EXPECT_EQ(cursor.value(i), cases.at(i).value);
        EXPECT_EQ(cursor.value(i).typeId(), cases.at(i).value.typeId());
    }
    cursor.moveNext();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(cursor.value(i).isNull()) << cases.at(i).column.name.toStdString();
}

// Checks the literal text: ISO dates and date-times, a capitalised False, 1e21 in exponent form,
// and BCD padded to scale 4, so 12.5 is written 12.5000. A Null is written by leaving out the
// attribute, and the BCD schema entry carries numeric, precision and scale.
TEST(RecordsetXml, WritesTheFormatsSpellings)
{
    Recordset rs;
    rs.addColumn(col("D", FieldType::Date));
    rs.addColumn(col("DT", FieldType::DateTime));
    rs.addColumn(col("B", FieldType::Boolean));
    rs.addColumn(col("F", FieldType::Float));
    rs.addColumn(col("N", FieldType::BCD, 0, 13, 4));
    rs.addColumn(col("S", FieldType::WideString, 10));
    rs.appendRow({QDate(2026, 12, 12), QDateTime(QDate(2026, 12, 12), QTime(13, 45)), false, 1e21,
                  QStringLiteral("12.5"), QVariant()});
    const std::string xml = text(rs.saveXml());
    EXPECT_NE(xml.find(R"(D="2026-12-12")"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(DT="2026-12-12T13:45:00")"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(B="False")"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(F="1e+21")"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(N="12.5000")"), std::string::npos) << xml;
    EXPECT_EQ(xml.find(" S="), std::string::npos) << "a Null value is an absent attribute";
    EXPECT_NE(
        xml.find(
            R"(<s:datatype dt:type="number" rs:dbtype="numeric" rs:precision="13" rs:scale="4")"),
        std::string::npos)
        << xml;
}

TEST(RecordsetXml, EmptyRecordsetKeepsItsSchema)
{
    Recordset rs;
    rs.addColumn(col("BCB001", FieldType::String, 8));
    rs.addColumn(col("BCB003", FieldType::Integer));
    const Recordset back = reloaded(rs);
    EXPECT_EQ(back.columnCount(), 2);
    EXPECT_EQ(back.column(0), rs.column(0));
    EXPECT_EQ(back.recordCount(), 0);
    // An empty recordset is at both bof and eof with no current row, so value throws.
    EXPECT_TRUE(back.bof());
    EXPECT_TRUE(back.eof());
    EXPECT_THROW(back.value(0), qor::EDatabaseError);

    // A text without the data section is an empty recordset as well.
    Recordset noData;
    // The empty data string leaves out rs:data altogether.
    noData.loadXml(document(LayoutColumns, ""));
    EXPECT_EQ(noData.columnCount(), 5);
    EXPECT_EQ(noData.recordCount(), 0);
}

TEST(RecordsetXml, NamesThatAreNoXmlNamesAreEncodedAndKept)
{
    // The names include a blank, a leading digit, a colon, the reserved xmlns and non-Latin
    // letters. c0 and c1 share the form of the c2 XML name used earlier, so encoded names must not
    // collide with them.
    const QStringList names = {"Unit Price", "1st", "a:b", "xmlns", "c0", "科目名稱", "c1"};
    Recordset rs;
    QVariantList row;
    for (const QString &n : names) {
        rs.addColumn(col(n, FieldType::WideString, 10));
        row << n + "!";
    }
    rs.appendRow(row);
    const QByteArray xml = rs.saveXml();
    // A name that is not an XML name is kept in rs:name. xmlns must never be written as an
    // attribute name, since XML would read it as a namespace declaration.
    EXPECT_TRUE(xml.contains(R"(rs:name="Unit Price")")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("xmlns=")) << xml.toStdString();

    const Recordset back = reloaded(rs);
    ASSERT_EQ(back.columnCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(back.column(i).name, names.at(i));
        EXPECT_EQ(back.value(i).toString(), names.at(i) + "!");
    }
}

TEST(RecordsetXml, PendingChangesRoundTrip)
{
    Recordset rs;
    rs.addColumn(col("K", FieldType::String, 4));
    rs.addColumn(col("N", FieldType::Integer));
    rs.addColumn(col("T", FieldType::WideString, 10));
    rs.appendRow({"A", 1, "one"});
    rs.appendRow({"B", 2, "two"});
    rs.appendRow({"C", 3, "three"});
    rs.moveFirst();
    // Row A gets N 10 and T Null, row B is deleted, and row D is added with a Null T.
    rs.setValue(1, 10);
    rs.setValue(2, QVariant()); // changed to Null
    rs.moveNext();
    rs.deleteCurrent();
    rs.addNew({"D", 4, QVariant()});
    ASSERT_TRUE(rs.hasChanges());

    const QByteArray xml = rs.saveXml();
    // Inside an update an absent attribute means unchanged, so a value changed to Null is named in
    // rs:forcenull instead.
    EXPECT_TRUE(xml.contains("rs:forcenull=\"T\"")) << xml.toStdString();
    Recordset back;
    back.loadXml(xml);
    ASSERT_TRUE(back.hasChanges());
    ASSERT_EQ(back.recordCount(), 3); // the deleted row is hidden
    EXPECT_EQ(back.status(), qor::RowStatus::Modified);
    EXPECT_EQ(back.value(1), QVariant(10));
    EXPECT_TRUE(back.value(2).isNull());
    // The originals come back from the text, so the changes can still be undone.
    EXPECT_EQ(back.originalValue(1), QVariant(1));
    EXPECT_EQ(back.originalValue(2), QVariant(QStringLiteral("one")));
    back.moveNext();
    EXPECT_EQ(back.status(), qor::RowStatus::Unchanged);
    EXPECT_EQ(back.value(0), QVariant(QStringLiteral("C")));
    back.moveNext();
    EXPECT_EQ(back.status(), qor::RowStatus::Inserted);
    EXPECT_EQ(back.value(0), QVariant(QStringLiteral("D")));
    // Written again, the same changes come out.
    EXPECT_EQ(back.saveXml(), xml);

    // cancelChanges restores A's originals, brings back the deleted B and drops the inserted D,
    // which leaves three rows.
    back.cancelChanges();
    back.moveFirst();
    EXPECT_EQ(back.recordCount(), 3);
    EXPECT_EQ(back.value(1), QVariant(1));
    back.moveNext();
    EXPECT_EQ(back.value(0), QVariant(QStringLiteral("B")));
}

TEST(RecordsetXml, ReadsUpdatesWrittenOriginalLast)
{
    Recordset rs;
    // The changed row carries only BCB003; the other values are filled in from the original that
    // follows it.
    rs.loadXml(document(LayoutColumns, R"(<rs:data><rs:update>
        <z:row BCB003="5"/>
        <rs:original><z:row BCB001="A01" BCB003="4" BCB005="True"/></rs:original>
      </rs:update></rs:data>)"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.status(), qor::RowStatus::Modified);
    EXPECT_EQ(rs.value("BCB001"), QVariant(QStringLiteral("A01")));
    EXPECT_EQ(rs.value("BCB003"), QVariant(5));
    EXPECT_EQ(rs.originalValue(1), QVariant(4));
}

TEST(RecordsetXml, ValuesTheTextCannotCarryAreRefused)
{
    // XML 1.0 cannot hold most control characters, so saveXml throws, naming the column and the
    // code point.
    Recordset rs;
    rs.addColumn(col("S", FieldType::WideString, 10));
    rs.appendRow({QStringLiteral("bell\x07")});
    try {
        rs.saveXml();
        FAIL() << "a control character was written";
    } catch (const qor::EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("\"S\"")) << e.what();
        EXPECT_TRUE(e.message().contains("U+0007")) << e.what();
    }
}

TEST(RecordsetXml, AcceptsBooleanSpellingsInAnyCase)
{
    const char *cols =
        R"(<s:AttributeType name="B" rs:number="1"><s:datatype dt:type="boolean"/></s:AttributeType>)";
    // True and false are accepted in any case, as are 1 and 0.
    const QList<std::pair<const char *, bool>> cases = {
        {"True", true},   {"TRUE", true},   {"true", true},   {"1", true},
        {"False", false}, {"FALSE", false}, {"false", false}, {"0", false}};
    for (const auto &[spelling, expected] : cases) {
        Recordset rs;
        rs.loadXml(document(
            cols, (QByteArray("<rs:data><z:row B=\"") + spelling + "\"/></rs:data>").constData()));
        EXPECT_EQ(rs.value(0), QVariant(expected)) << spelling;
    }
}

TEST(RecordsetXml, MalformedTextNamesWhatIsWrongAndLoadsNothing)
{
    const char *intColumn =
        R"(<s:AttributeType name="N" rs:number="1"><s:datatype dt:type="int"/></s:AttributeType>)";
    struct Case {
        const char *what;
        QByteArray text;
        const char *message;
    };
    // Parse errors give a line and column, while value errors name the column. An int beyond 32
    // bits is refused, not widened, and an impossible February date is refused. In the
    // wrong-namespace case the s prefix is bound elsewhere, so its Schema element is not
    // recognised. A document type declaration is refused even when well formed, and an update must
    // carry its original row.
    const QList<Case> cases = {
        {"not xml", "TABLE NO EXIST", "line 1"},
        {"empty", "", "the text is empty"},
        {"blank", " \n ", "the text is empty"},
        {"other root", "<root/>", "root element must be <xml>"},
        {"no schema", QByteArray(Head) + "<rs:data/></xml>", "unexpected element <rs:data>"},
        {"unclosed", document(intColumn, "<rs:data><z:row N=\"1\"></rs:data>"),
         "line 4, column 246: Opening and ending tag mismatch"},
        {"unknown type",
         document(R"(<s:AttributeType name="N"><s:datatype dt:type="vector"/></s:AttributeType>)",
                  ""),
         "unknown column type \"vector\""},
        {"no type", document(R"(<s:AttributeType name="N"/>)", ""), "has no type"},
        {"bad int", document(intColumn, "<rs:data><z:row N=\"12x\"/></rs:data>"),
         "Column \"N\": \"12x\" is not a valid Integer value"},
        {"int too large", document(intColumn, "<rs:data><z:row N=\"2147483648\"/></rs:data>"),
         "not a valid Integer value"},
        {"bad date",
         document(R"(<s:AttributeType name="D"><s:datatype dt:type="date"/></s:AttributeType>)",
                  "<rs:data><z:row D=\"2026-02-30\"/></rs:data>"),
         "\"2026-02-30\" is not a valid Date value"},
        {"bad float",
         document(R"(<s:AttributeType name="F"><s:datatype dt:type="float"/></s:AttributeType>)",
                  "<rs:data><z:row F=\"nan\"/></rs:data>"),
         "not a valid Float value"},
        {"bad hex",
         document(R"(<s:AttributeType name="B"><s:datatype dt:type="bin.hex"/></s:AttributeType>)",
                  "<rs:data><z:row B=\"abc\"/></rs:data>"),
         "not a valid Blob value"},
        {"unknown column", document(intColumn, "<rs:data><z:row M=\"1\"/></rs:data>"),
         "\"M\", which is no column"},
        {"numbering",
         document(
             R"(<s:AttributeType name="N" rs:number="2"><s:datatype dt:type="int"/></s:AttributeType>)",
             ""),
         "numbered 2"},
        {"duplicate column",
         document(R"(<s:AttributeType name="N"><s:datatype dt:type="int"/></s:AttributeType>
                     <s:AttributeType name="n"><s:datatype dt:type="int"/></s:AttributeType>)",
                  ""),
         "appears twice"},
        {"bad flag",
         document(
             R"(<s:AttributeType name="N" rs:keycolumn="yes"><s:datatype dt:type="int"/></s:AttributeType>)",
             ""),
         "keycolumn must be true or false"},
        {"stray element", document(intColumn, "<rs:data><row N=\"1\"/></rs:data>"),
         "unexpected element <row>"},
        {"stray text", document(intColumn, "<rs:data>rows</rs:data>"), "unexpected text \"rows\""},
        {"dtd", "<!DOCTYPE xml [<!ENTITY a \"b\">]>" + document(intColumn, ""),
         "document type declarations are not accepted"},
        {"wrong namespace",
         QByteArray(
             R"(<xml xmlns:s="urn:other" xmlns:rs="urn:schemas-microsoft-com:rowset"><s:Schema/></xml>)"),
         "unexpected element <s:Schema>"},
        {"update without original",
         document(intColumn, "<rs:data><rs:update><z:row N=\"1\"/></rs:update></rs:data>"),
         "needs the original row"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Recordset rs;
        // Each case loads into a recordset that already holds a column and a row, so the checks
        // after the throw prove loading is all or nothing.
        rs.addColumn(col("KEEP", FieldType::Integer));
        rs.appendRow({42});
        rs.moveFirst();
        try {
            rs.loadXml(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const qor::EDatabaseError &e) {
            // Every message either starts with the position prefix or names a column.
            EXPECT_TRUE(e.message().startsWith("Recordset text, line ") ||
                        e.message().contains("Column"))
                << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        // Nothing half-loaded: the old contents are still there.
        ASSERT_EQ(rs.columnCount(), 1);
        EXPECT_EQ(rs.column(0).name, QStringLiteral("KEEP"));
        EXPECT_EQ(rs.value(0), QVariant(42));
    }
}

TEST(RecordsetXml, ValueErrorsCarryThePosition)
{
    Recordset rs;
    try {
        rs.loadXml(
            document(R"(<s:AttributeType name="N"><s:datatype dt:type="int"/></s:AttributeType>)",
                     "<rs:data>\n<z:row N=\"1\"/>\n<z:row N=\"x\"/></rs:data>"));
        FAIL();
    } catch (const qor::EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith("Recordset text, line 6, column ")) << e.what();
        EXPECT_TRUE(e.message().contains("Column \"N\": \"x\" is not a valid Integer value"))
            << e.what();
    }
}

TEST(RecordsetXml, MarkerIsAOneColumnRecordsetHoldingTheText)
{
    // marker wraps a message text as a recordset with one column and one row, so it survives the
    // same round trip as any other recordset.
    const Recordset marker = Recordset::marker("TABLE NO EXIST");
    const Recordset back = reloaded(marker);
    ASSERT_EQ(back.columnCount(), 1);
    ASSERT_EQ(back.recordCount(), 1);
    EXPECT_EQ(back.value(0), QVariant(QStringLiteral("TABLE NO EXIST")));
}
