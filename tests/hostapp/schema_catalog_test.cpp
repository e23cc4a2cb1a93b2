/*
 * Tests SchemaCatalog over a temporary SQLite file. Table and column lookups ignore case and
 * report the key flag. Once the connection is closed and the cached knowledge forgotten, lookups
 * raise instead of answering that the table is missing.
 */
#include "hostapp/core/schema_catalog.h"
#include "platform/core/exceptions.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::host;

namespace
{

// A catalogue query that fails is reported; only a table the catalogue does not list is
// "missing".
TEST(SchemaCatalog, AFailedCatalogueReadIsAnErrorNotAMissingTable)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema-catalog-test");
        db.setDatabaseName(dir.filePath("c.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE VMKNDA (NDA001 VARCHAR(10) NOT NULL PRIMARY KEY)");
        SchemaCatalog catalog(db);
        EXPECT_TRUE(catalog.hasTable("vmknda"));
        EXPECT_FALSE(catalog.hasTable("NOSUCH"));
        ASSERT_NE(catalog.column("VMKNDA", "nda001"), nullptr);
        EXPECT_TRUE(catalog.column("VMKNDA", "NDA001")->key);
        db.close();
        // forget makes the next lookup query the closed connection again, and that failure must
        // surface as an error.
        catalog.forget();
        EXPECT_THROW(catalog.hasTable("VMKNDA"), qor::EDatabaseError);
        EXPECT_THROW(catalog.columns("NWFJDF"), qor::EDatabaseError);
    }
    QSqlDatabase::removeDatabase("schema-catalog-test");
}

} // namespace
