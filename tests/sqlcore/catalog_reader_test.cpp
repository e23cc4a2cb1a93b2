/*
 * Tests readCatalogTable against both SQLite and PostgreSQL. It reads column order, mapped field
 * types, size, precision and scale, nullability and primary-key membership, and it distinguishes a
 * missing table from a failed query. Each test opens its own connection under a fresh UUID name.
 * On PostgreSQL the test works in a fresh schema set as the search_path, which TearDown drops with
 * CASCADE. On SQLite the test uses a file inside a temporary directory owned by the fixture. The
 * PostgreSQL instances are skipped when QOR_PG_HOST is unset.
 */
#include "platform/core/exceptions.h"
#include "sqlcore/catalog_reader.h"
#include "sqlcore/dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::sql;

namespace
{

// One connection per test, on a SQLite file or, when QOR_PG_HOST names a server, in a
// schema of its own on PostgreSQL.
class CatalogReader : public ::testing::TestWithParam<Dialect>
{
protected:
    void SetUp() override
    {
        // A unique connection name keeps each test's connection separate in Qt's connection
        // registry.
        m_name = QUuid::createUuid().toString();
        if (GetParam() == Dialect::PostgreSQL) {
            if (qEnvironmentVariableIsEmpty("QOR_PG_HOST"))
                GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
            m_db = QSqlDatabase::addDatabase("QPSQL", m_name);
            m_db.setHostName(qEnvironmentVariable("QOR_PG_HOST"));
            m_db.setPort(qEnvironmentVariableIntValue("QOR_PG_PORT"));
            m_db.setDatabaseName(qEnvironmentVariable("QOR_PG_DATABASE"));
            m_db.setUserName(qEnvironmentVariable("QOR_PG_USER"));
            m_db.setPassword(qEnvironmentVariable("QOR_PG_PASSWORD"));
            ASSERT_TRUE(m_db.open()) << qPrintable(m_db.lastError().text());
            // Id128 gives plain hex digits with no braces or hyphens, so the schema name can be
            // used unquoted.
            m_schema = "catalog_" + QUuid::createUuid().toString(QUuid::Id128);
            exec("CREATE SCHEMA " + m_schema);
            // Setting the search_path makes unqualified CREATE TABLE statements and catalog
            // lookups land in this test's schema.
            exec("SET search_path TO " + m_schema);
        } else {
            ASSERT_TRUE(m_dir.isValid());
            m_db = QSqlDatabase::addDatabase("QSQLITE", m_name);
            m_db.setDatabaseName(m_dir.filePath("catalog.sqlite"));
            ASSERT_TRUE(m_db.open());
        }
    }
    void TearDown() override
    {
        // Reopens the connection if a test closed it, as the failed-query test does, so that the
        // schema is still dropped.
        if (!m_schema.isEmpty() && (m_db.isOpen() || m_db.open()))
            exec("DROP SCHEMA " + m_schema + " CASCADE");
        m_db.close();
        // Releases this handle before removeDatabase, which Qt expects to be called only once no
        // QSqlDatabase still refers to the connection.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
    }

    QTemporaryDir m_dir;
    QString m_name;
    QString m_schema;
    QSqlDatabase m_db;
};

TEST_P(CatalogReader, ReadsColumnsInOrderWithTypesNullabilityAndKeys)
{
    exec("CREATE TABLE NWFDOC (DOC001 VARCHAR(4) NOT NULL, DOC002 CHAR(13) NOT NULL, "
         "DOC003 NUMERIC(13,4), DOC004 TEXT, PRIMARY KEY (DOC001, DOC002))");
    // The table is looked up in lower case, although it was created in upper case.
    const CatalogTable t = readCatalogTable(m_db, "nwfdoc");
    ASSERT_TRUE(t.exists());
    // The name is compared in upper case because PostgreSQL folds unquoted identifiers to lower
    // case.
    EXPECT_EQ(t.name.toUpper(), "NWFDOC");
    ASSERT_EQ(t.columns.size(), 4);
    struct Expect {
        const char *name;
        FieldType type;
        int size, precision, scale;
        bool notNull, key;
    };
    // VARCHAR(4) maps to String with size 4 and CHAR(13) to FixedChar with size 13. NUMERIC(13,4)
    // maps to BCD with precision 13, scale 4 and size 0. TEXT maps to Memo with all three values
    // 0.
    const Expect expected[] = {
        {"DOC001", FieldType::String, 4, 0, 0, true, true},
        {"DOC002", FieldType::FixedChar, 13, 0, 0, true, true},
        {"DOC003", FieldType::BCD, 0, 13, 4, false, false},
        {"DOC004", FieldType::Memo, 0, 0, 0, false, false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CatalogColumn &c = t.columns[i];
        EXPECT_EQ(c.name.toUpper(), expected[i].name);
        EXPECT_EQ(c.type, expected[i].type);
        EXPECT_EQ(c.size, expected[i].size);
        EXPECT_EQ(c.precision, expected[i].precision);
        EXPECT_EQ(c.scale, expected[i].scale);
        EXPECT_EQ(c.notNull, expected[i].notNull);
        EXPECT_EQ(c.key, expected[i].key);
    }
    // indexOf ignores case and returns -1 for an unknown column.
    EXPECT_EQ(t.indexOf("doc003"), 2);
    EXPECT_EQ(t.indexOf("DOC999"), -1);
}

TEST_P(CatalogReader, AMissingTableIsEmptyAndAFailedQueryIsAnError)
{
    EXPECT_FALSE(readCatalogTable(m_db, "NOSUCH").exists());
    // On a closed connection the catalog query fails, and that must raise EDatabaseError rather
    // than report an empty table.
    m_db.close();
    EXPECT_THROW(readCatalogTable(m_db, "NWFJDF"), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Dialects, CatalogReader,
                         ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL),
                         [](const auto &info) {
                             // Names each instance after its dialect, for example
                             // Dialects/CatalogReader/SQLite.
                             return info.param == Dialect::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
