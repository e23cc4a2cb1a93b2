/*
 * Checks Recordset::fromQuery against an in-memory SQLite database through Qt SQL. The fixture
 * registers a uniquely named connection for each test, with a layout table and an account master.
 * The tests read a joined result into columns and rows using column origins given by the caller.
 * They check the types inferred from values, the base table, base column and key properties, the
 * XML round trip, an empty result, and a query that was never executed.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using qor::FieldType;
using qor::Recordset;

namespace
{

// An in-memory SQLite database with a layout table and an account master.
class RecordsetQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's address is part of the connection name, so every test instance registers
        // its own connection.
        m_name = QStringLiteral("recordset_query_%1").arg(reinterpret_cast<quintptr>(this));
        {
            // The handle is scoped inside the braces so no copy outlives SetUp; removeDatabase in
            // TearDown expects no handle still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(db.open());
            exec("CREATE TABLE QORBCB (BCB001 VARCHAR(8) NOT NULL PRIMARY KEY, BCB003 INTEGER, "
                 "BCB004 NUMERIC(13,4), BCB005 BOOLEAN, BCB006 BLOB)");
            exec("CREATE TABLE VMKNDA (KNDA001 VARCHAR(20) PRIMARY KEY, KNDA002 VARCHAR(60))");
            exec("INSERT INTO QORBCB VALUES ('1101', 3, 12.5, 1, x'00ff')");
            // 5000000000 does not fit in 32 bits, which drives the LargeInt inference. This row
            // also leaves the decimal and the blob Null.
            exec("INSERT INTO QORBCB VALUES ('2101', 5000000000, NULL, 0, NULL)");
            exec("INSERT INTO VMKNDA VALUES ('1101', '現金')");
        }
    }

    void TearDown() override { QSqlDatabase::removeDatabase(m_name); }

    // A fatal assertion in a void helper returns only from the helper, not from the test.
    void exec(const char *sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    // Uses EXPECT because the helper returns a value; a failed query is returned all the same.
    QSqlQuery run(const char *sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        return q;
    }

    QString m_name;
};

} // namespace

TEST_F(RecordsetQuery, BuildsColumnsAndRowsFromTheResult)
{
    QSqlQuery q = run("SELECT B.BCB001, B.BCB003, B.BCB005, B.BCB006, V.KNDA002, "
                      "B.BCB003 * 2 AS TWICE FROM QORBCB B LEFT JOIN VMKNDA V "
                      "ON V.KNDA001 = B.BCB001 ORDER BY B.BCB001");
    // Origins pair with result columns by position, and only five are given, so the computed TWICE
    // has none. The second entry's base column is empty, yet BASECOLUMNNAME reads BCB003, so an
    // empty name falls back to the result column's name.
    const QList<qor::ColumnOrigin> origins = {{"QORBCB", "BCB001", true},
                                              {"QORBCB", "", false},
                                              {"QORBCB", "BCB005", false},
                                              {"QORBCB", "BCB006", false},
                                              {"VMKNDA", "KNDA002", false}};
    Recordset rs = Recordset::fromQuery(q, origins);

    ASSERT_EQ(rs.columnCount(), 6);
    EXPECT_EQ(rs.column(0).name, QStringLiteral("BCB001"));
    EXPECT_TRUE(qor::isStringType(rs.column(0).type));
    EXPECT_EQ(rs.column(0).size, 4); // the driver knows no length: the longest value
    EXPECT_EQ(rs.column(1).type, FieldType::LargeInt); // 5000000000 needs 64 bits
    EXPECT_EQ(rs.column(2).type, FieldType::Boolean);
    EXPECT_EQ(rs.column(3).type, FieldType::Blob);

    EXPECT_EQ(rs.columnProperty(0, "BASETABLENAME"), QVariant(QStringLiteral("QORBCB")));
    EXPECT_EQ(rs.columnProperty(0, "KEYCOLUMN"), QVariant(true));
    EXPECT_EQ(rs.columnProperty(1, "BASECOLUMNNAME"), QVariant(QStringLiteral("BCB003")));
    EXPECT_EQ(rs.columnProperty(1, "KEYCOLUMN"), QVariant(false));
    EXPECT_EQ(rs.columnProperty(4, "BASETABLENAME"), QVariant(QStringLiteral("VMKNDA")));
    EXPECT_TRUE(rs.columnProperty(5, "BASETABLENAME").isNull()); // computed
    EXPECT_TRUE(rs.columnProperty(5, "KEYCOLUMN").isNull());

    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value("BCB003").toLongLong(), 3);
    EXPECT_EQ(rs.value("BCB005"), QVariant(true));
    EXPECT_EQ(rs.value("BCB006"), QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_EQ(rs.value("KNDA002"), QVariant(QStringLiteral("現金")));
    EXPECT_EQ(rs.value("TWICE").toLongLong(), 6);
    rs.moveNext();
    EXPECT_EQ(rs.value("BCB003").toLongLong(), 5000000000LL);
    EXPECT_TRUE(rs.value("KNDA002").isNull());
    EXPECT_TRUE(rs.value("BCB006").isNull());

    // What a host sends is what a reader gets back.
    Recordset back;
    back.loadXml(rs.saveXml());
    EXPECT_EQ(back.column(1).type, FieldType::LargeInt);
    EXPECT_EQ(back.columnProperty(0, "KEYCOLUMN"), QVariant(true));
    back.moveLast();
    EXPECT_EQ(back.value("BCB003").toLongLong(), 5000000000LL);
}

TEST_F(RecordsetQuery, EmptyResultKeepsItsColumns)
{
    QSqlQuery q = run("SELECT BCB001, BCB003 FROM QORBCB WHERE 1 = 0");
    // With no rows there are no values to inspect, yet BCB003 is still typed Integer and the
    // origins still apply.
    Recordset rs = Recordset::fromQuery(q, {{"QORBCB", "BCB001", true}});
    EXPECT_EQ(rs.columnCount(), 2);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.columnProperty(0, "KEYCOLUMN"), QVariant(true));
    EXPECT_EQ(rs.column(1).type, FieldType::Integer);
}

TEST_F(RecordsetQuery, AQueryThatHasNotRunIsRefused)
{
    // A query that was never executed is refused rather than read as an empty result.
    QSqlQuery q(QSqlDatabase::database(m_name));
    EXPECT_THROW(Recordset::fromQuery(q), qor::EDatabaseError);
}
