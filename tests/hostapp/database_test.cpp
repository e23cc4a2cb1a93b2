/*
 * Tests the SQLite side of the database layer: building a new file with schema, messages and demo
 * rows, refusing to overwrite an existing file or create a missing one, splitting scripts into
 * statements, and generating bulk volume rows. The SqliteFile fixture gives each test a database
 * path inside its own temporary directory and opens named Qt connections to it through the
 * connection-string parser. Tests that open a connection end their handle before calling
 * removeDatabase, so the connection name is released cleanly. All checks read the database back
 * with raw SQL through the fixture's scalar helper.
 */
#include "hostapp/core/connection_string.h"
#include "hostapp/core/database.h"
#include "hostapp/core/volume_data.h"
#include "platform/core/exceptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::host;

namespace
{

class SqliteFile : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Members initialise in declaration order, so dir must stay declared above path for filePath
    // to see a valid temporary directory.
    QString path = dir.filePath("qor.db");
    QSqlDatabase open(const char *name)
    {
        // Going through openConnection exercises the provider parsing as well as the file open;
        // the name must differ between live connections.
        return openConnection("Provider=SQLite;Data Source=" + path, name);
    }
    static QVariant scalar(QSqlDatabase db, const QString &sql)
    {
        // A failing query is only a non-fatal expectation that prints the SQL, and an empty result
        // gives a null QVariant, so the caller's comparison fails instead of the test crashing.
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
};

TEST_F(SqliteFile, CreatesSchemaMessagesAndDemoData)
{
    Database::createSqliteFile(path);
    {
        QSqlDatabase db = open("create-check");
        EXPECT_GE(scalar(db, "SELECT COUNT(*) FROM VMKNDA WHERE NDA003 = 3").toInt(), 60);
        // Each of the account classes '1' to '7' in NDA007 must have more than two rows; streaming
        // cls names the class that failed.
        for (const char *cls : {"1", "2", "3", "4", "5", "6", "7"})
            EXPECT_GT(
                scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM VMKNDA WHERE NDA007 = '%1'").arg(cls))
                    .toInt(),
                2)
                << cls;
        EXPECT_EQ(scalar(db, "SELECT NDA002 FROM VMKNDA WHERE NDA001 = '2141'").toString(),
                  "應付帳款");
        // Every account an entry names exists.
        EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF002 NOT IN (SELECT NDA001 "
                             "FROM VMKNDA) OR JDF009 NOT IN (SELECT NDA001 FROM VMKNDA)")
                      .toInt(),
                  0);
        EXPECT_GE(scalar(db, "SELECT COUNT(*) FROM NWFJDF").toInt(), 3);
        EXPECT_GE(scalar(db, "SELECT COUNT(*) FROM QORUSR").toInt(), 1);
        EXPECT_GE(scalar(db, "SELECT COUNT(*) FROM QORCMP").toInt(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("create-check");
}

TEST_F(SqliteFile, EveryMessageTheFrameworkShowsHasATextWithItsArguments)
{
    Database::createSqliteFile(path);
    struct Expect {
        const char *id;
        int arguments;
    };
    std::vector<Expect> ids = {
        {"110001001", 0}, {"110001002", 0}, {"110001003", 1}, {"110001004", 1}, {"110001005", 0},
        {"110001006", 0}, {"110001029", 0}, {"310051005", 1}, {"310062000", 0}, {"510021000", 0}};
    // These ids take their number from the arguments field and expect no placeholders; for
    // example, i = 7 pads to "07" and gives "110002007". The id ending in 14 is left out.
    for (int i = 0; i <= 15; ++i)
        if (i != 14)
            ids.push_back({nullptr, i});
    {
        QSqlDatabase db = open("messages");
        for (const Expect &e : ids) {
            const QString id =
                e.id ? QString::fromLatin1(e.id)
                     : QStringLiteral("1100020%1").arg(e.arguments, 2, 10, QChar('0'));
            const int args = e.id ? e.arguments : 0;
            SCOPED_TRACE(id.toStdString());
            const QString text =
                scalar(db, QStringLiteral("SELECT MSG002 FROM QORMSG WHERE MSG001 = '%1'").arg(id))
                    .toString();
            // The text must exist, hold exactly the expected number of %s, and contain no other
            // percent sequence; a %d, or a doubled %%, would match "%[^s]" and fail.
            EXPECT_FALSE(text.isEmpty());
            EXPECT_EQ(text.count("%s"), args);
            EXPECT_FALSE(text.contains(QRegularExpression("%[^s]")));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("messages");
}

TEST_F(SqliteFile, AnExistingFileIsNeverOverwritten)
{
    // A file with no bytes also counts as existing, so both the non-empty and the empty content
    // must throw and stay byte for byte unchanged.
    for (const QByteArray &content : {QByteArray("precious data"), QByteArray()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_THROW(Database::createSqliteFile(path), qor::EDatabaseError);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
        file.close();
    }
    // A created database is not re-created either.
    QFile::remove(path);
    // Content::Schema builds only the tables; its size is kept to show that the refused second
    // call wrote nothing.
    Database::createSqliteFile(path, Database::Content::Schema);
    const auto size = QFileInfo(path).size();
    EXPECT_THROW(Database::createSqliteFile(path), qor::EDatabaseError);
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST_F(SqliteFile, OpeningNeverCreatesAFile)
{
    // A missing file throws rather than being created empty, and a provider other than SQLite is
    // refused as well.
    EXPECT_THROW(open("missing"), qor::EDatabaseError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(openConnection("Provider=SQLOLEDB.1;Data Source=x", "other"), qor::EDatabaseError);
}

TEST(DatabaseScripts, SplitsAtStatementEndsOnly)
{
    // The semicolons inside single quotes, double quotes, a line comment and a block comment do
    // not split; only the two real terminators do, and comments and edge blanks are dropped from
    // the parts.
    const QStringList parts = Database::splitStatements(
        "INSERT INTO T VALUES ('a;b'); -- note; here\nINSERT INTO T VALUES (\"x;\")  ;\n"
        "/* ; */ SELECT 1");
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], "INSERT INTO T VALUES ('a;b')");
    EXPECT_EQ(parts[1], "INSERT INTO T VALUES (\"x;\")");
    EXPECT_EQ(parts[2], "SELECT 1");
    // scriptText fills in dialect text: PostgreSQL gets SERIAL PRIMARY KEY, and no @AUTOID@
    // placeholder is left in the SQLite script.
    EXPECT_TRUE(
        Database::scriptText("schema.sql", SqlDialect::PostgreSQL).contains("SERIAL PRIMARY KEY"));
    EXPECT_FALSE(Database::scriptText("schema.sql", SqlDialect::SQLite).contains("@AUTOID@"));
}

TEST_F(SqliteFile, VolumeGeneratorFillsReplacesAndRepeats)
{
    Database::createSqliteFile(path);
    QSqlDatabase db = open("volume");
    // Asks for 500 entries (ids starting with V) and 40 accounts (codes starting with 8); each
    // entry must name both accounts, and each JDF003 must be an existing account.
    generateVolumeData(db, 500, 40);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF001 LIKE 'V%'").toInt(), 500);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM VMKNDA WHERE NDA001 LIKE '8%'").toInt(), 40);
    EXPECT_EQ(
        scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF002 IS NULL OR JDF009 IS NULL").toInt(),
        0);
    EXPECT_EQ(
        scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF003 NOT IN (SELECT NDA001 FROM VMKNDA)")
            .toInt(),
        0);
    // One generated row is captured to show that a second run rebuilds the same content.
    const QString first =
        scalar(db, "SELECT JDF002 || JDF003 || JDF019 FROM NWFJDF WHERE JDF001 = 'V00007'")
            .toString();
    // Running again replaces the generated rows with the same rows and keeps the demo rows.
    generateVolumeData(db, 300, 40);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF001 LIKE 'V%'").toInt(), 300);
    EXPECT_EQ(scalar(db, "SELECT JDF002 || JDF003 || JDF019 FROM NWFJDF WHERE JDF001 = 'V00007'")
                  .toString(),
              first);
    // The demo entry A01 survives the regeneration.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM NWFJDF WHERE JDF001 = 'A01'").toInt(), 1);
    // Zero accounts and a negative entry count are both refused.
    EXPECT_THROW(generateVolumeData(db, 10, 0), qor::EDatabaseError);
    EXPECT_THROW(generateVolumeData(db, -1, 10), qor::EDatabaseError);
    db.close();
    // Assigning an empty QSqlDatabase drops this handle, because removeDatabase must not run while
    // one is still held.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("volume");
}

} // namespace
