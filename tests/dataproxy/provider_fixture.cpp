/*
 * ProviderTest fixture: for each backend it seeds a lookup table VMKNDA and an entry table NWFJDF.
 * It then connects a client whose app server points at the same database and carries a project
 * definition. exec and scalar reach the database through the fixture's own Qt SQL connection,
 * bypassing the provider, while request, change and apply build packets and send them through the
 * provider. SQLite uses a file in a temporary directory. PostgreSQL runs only when QOR_PG_HOST is
 * set, takes its other settings from QOR_PG_ variables, and drops its tables before and after each
 * test.
 */
#include "provider_fixture.h"

#include "platform/core/exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace qor;

std::string backendName(const testing::TestParamInfo<Backend> &info)
{
    // Suffix for parameterized test names; any value other than SQLite is named PostgreSQL.
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void ProviderTest::SetUp()
{
    m_backend = GetParam();
    // Qt connection names are process-wide, so each SetUp takes a fresh name from the counter.
    static int counter = 0;
    m_fixtureName = QStringLiteral("provider-fixture-%1").arg(++counter);
    if (m_backend == Backend::PostgreSQL) {
        // Without a host the test is skipped rather than failed.
        if (qEnvironmentVariableIsEmpty("QOR_PG_HOST"))
            GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_fixtureName);
        db.setHostName(qEnvironmentVariable("QOR_PG_HOST"));
        db.setPort(qEnvironmentVariableIntValue("QOR_PG_PORT"));
        db.setDatabaseName(qEnvironmentVariable("QOR_PG_DATABASE"));
        db.setUserName(qEnvironmentVariable("QOR_PG_USER"));
        db.setPassword(qEnvironmentVariable("QOR_PG_PASSWORD"));
        ASSERT_TRUE(db.open()) << qPrintable(db.lastError().text());
        // Hides the notices PostgreSQL raises for the DROP ... IF EXISTS statements below.
        exec("SET client_min_messages = warning");
        // Clears what an earlier run may have left, since the PostgreSQL database persists between
        // tests.
        exec("DROP TABLE IF EXISTS NWFJDF");
        exec("DROP TABLE IF EXISTS VMKNDA");
        exec("DROP SEQUENCE IF EXISTS QOR_PROBE");
    } else {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath("entries.sqlite");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_fixtureName);
        db.setDatabaseName(m_file);
        ASSERT_TRUE(db.open()) << qPrintable(db.lastError().text());
    }
    // Both backends get the same schema; the tests' expectations assume the seed rows that follow.
    exec("CREATE TABLE VMKNDA (NDA001 VARCHAR(10) NOT NULL PRIMARY KEY, NDA002 VARCHAR(40))");
    exec("CREATE TABLE NWFJDF (JDF001 VARCHAR(6) NOT NULL PRIMARY KEY, JDF002 VARCHAR(10), "
         "JDF003 VARCHAR(10), JDF019 NUMERIC(13,4), JDF903 VARCHAR(8), JDF904 VARCHAR(24))");
    exec("INSERT INTO VMKNDA VALUES ('1101', '現金')");
    exec("INSERT INTO VMKNDA VALUES ('1102', '銀行存款')");
    exec("INSERT INTO VMKNDA VALUES ('2101', '應付帳款')");
    // A01 is filled in every column, A02 has nulls in JDF003 and JDF019, and B01 is null in every
    // column except its key and JDF019.
    exec("INSERT INTO NWFJDF VALUES ('A01', '1101', '2101', 10.5, 'amy', '20260101080000000')");
    exec("INSERT INTO NWFJDF VALUES ('A02', '1102', NULL, NULL, 'amy', '20260102080000000')");
    exec("INSERT INTO NWFJDF VALUES ('B01', NULL, NULL, 3, NULL, NULL)");

    // The client connects only after seeding, so the provider sees the finished tables.
    m_connection = connectClient();
}

void ProviderTest::TearDown()
{
    // The client is dropped first, then the fixture's own connection.
    m_connection.reset();
    {
        // Scoped so that no QSqlDatabase copy is alive when removeDatabase runs, which Qt
        // otherwise warns about; false avoids reopening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_fixtureName, false);
        if (db.isOpen() && m_backend == Backend::PostgreSQL) {
            QSqlQuery q(db);
            q.exec("DROP TABLE IF EXISTS NWFJDF");
            q.exec("DROP TABLE IF EXISTS VMKNDA");
            q.exec("DROP SEQUENCE IF EXISTS QOR_PROBE");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_fixtureName);
}

void ProviderTest::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_fixtureName, false));
    // Fails the test with the statement and the driver's error; ASSERT returns only from this
    // helper.
    ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
}

QVariant ProviderTest::scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_fixtureName, false));
    // Also fails when the query returns no row, and gives back an invalid QVariant.
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
        return {};
    }
    return q.value(0);
}

QString ProviderTest::connectionString() const
{
    // Points the provider at the same SQLite file the fixture seeded.
    if (m_backend == Backend::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=%1").arg(m_file);
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;"
                          "Password=%5")
        .arg(qEnvironmentVariable("QOR_PG_HOST"), qEnvironmentVariable("QOR_PG_PORT"),
             qEnvironmentVariable("QOR_PG_DATABASE"), qEnvironmentVariable("QOR_PG_USER"),
             qEnvironmentVariable("QOR_PG_PASSWORD"));
}

QString ProviderTest::metaphor(bool attributes)
{
    // Joins VMKNDA twice to add the names behind JDF002 and JDF003 as JDF002C and JDF003C.
    const QString sql = QStringLiteral("select NWFJDF.* ,\n"
                                       "NDA02.NDA002 as JDF002C,NDA03.NDA002 JDF003C\n"
                                       "  from NWFJDF\n"
                                       "left join VMKNDA as NDA02 on (NDA02.NDA001=JDF002)\n"
                                       "left join VMKNDA as NDA03 on (NDA03.NDA001=JDF003)");
    // Attribute form: the SQL sits in an attribute, with newlines written as &#10;, because XML
    // turns a literal newline in an attribute value into a space.
    if (attributes)
        return QStringLiteral("<?xml version=\"1.0\"?><Projects Version=\"0.19\"><Project "
                              "ProjectName=\"RVTPX42\"><TableInfo Unique_Table=\"NWFJDF\" "
                              "Unique_Keys=\"JDF001\" SQL=\"%1\"/></Project></Projects>")
            .arg(QString(sql).replace("\n", "&#10;"));
    // Element form, with a comment, CDATA values and the SQL kept verbatim in CDATA.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Projects Version=\"0.19\">\n"
                          "<!-- entry settings -->\n"
                          "<Project ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\">\n"
                          "<TableInfo><Unique_Table><![CDATA[NWFJDF]]></Unique_Table>"
                          "<Unique_Keys><![CDATA[JDF001]]></Unique_Keys>\n"
                          "<SQL><![CDATA[%1]]></SQL></TableInfo></Project></Projects>")
        .arg(sql);
}

std::unique_ptr<ServerConnection> ProviderTest::connectClient()
{
    auto connection = std::make_unique<ServerConnection>();
    connection->setServerName("DataProxy.Proxy");
    connection->open();
    // Both properties are set after open, on the app server the connection exposes.
    connection->appServer()->setProperty("ConnectionString", connectionString());
    connection->appServer()->setProperty("ProviderMetaData", metaphor());
    return connection;
}

DataPacket ProviderTest::request(const QString &filter, const QString &order, int maxRows,
                                 AppServer *target)
{
    // maxRows, filter and order go into a ServerPack, with the filter and order in CDATA so quotes
    // and operators pass through untouched. Tests pass 0 and then use all three seed rows.
    const QString pack =
        QStringLiteral("<QOR><ServerPack MaxRows=\"%1\"><Filter><![CDATA[%2]]></Filter>"
                       "<OrderBy><![CDATA[%3]]></OrderBy></ServerPack></QOR>")
            .arg(maxRows)
            .arg(filter, order);
    // Sends to server() unless another client's app server is given.
    return DataPacket::fromBytes((target ? target : server())->dataRequest("dspProxy", pack));
}

DataPacket ProviderTest::change(const DataPacket &read, int row, RowChange kind,
                                const QVariantMap &newValues)
{
    DataPacket delta;
    delta.fields = read.fields;
    PacketRow r;
    r.change = kind;
    r.values = read.rows.value(row).values;
    // rows.value(-1) gives an empty row, so an insert starts from one null per field.
    if (r.values.isEmpty())
        r.values = QVariantList(read.fields.size());
    // Inserts carry no originals; the other kinds send the read values so the provider can find
    // the stored row.
    if (kind != RowChange::Inserted)
        r.original = read.rows[row].values;
    for (auto it = newValues.cbegin(); it != newValues.cend(); ++it) {
        const int index = read.fieldIndex(it.key());
        EXPECT_GE(index, 0) << qPrintable(it.key());
        r.values[index] = it.value();
    }
    // Only modifications flag columns: one entry per field, true where newValues names it, so
    // {JDF002} marks only JDF002.
    if (kind == RowChange::Modified) {
        for (int i = 0; i < read.fields.size(); ++i)
            r.changed.append(newValues.contains(read.fields[i].name));
    }
    delta.rows = {r};
    return delta;
}

int ProviderTest::apply(const DataPacket &delta, int maxErrors, DataPacket *errors,
                        AppServer *target)
{
    // Starting at -1 shows whether applyUpdates set the count.
    int errorCount = -1;
    const QByteArray bytes = (target ? target : server())
                                 ->applyUpdates("dspProxy", delta.toBytes(), maxErrors, errorCount);
    const DataPacket packet = DataPacket::fromBytes(bytes);
    // The returned packet holds one row per refused change.
    EXPECT_EQ(packet.rows.size(), errorCount);
    if (errors)
        *errors = packet;
    return errorCount;
}

QStringList ProviderTest::keys(const DataPacket &packet)
{
    QStringList out;
    const int key = packet.fieldIndex("JDF001");
    for (const PacketRow &r : packet.rows)
        out.append(r.values.value(key).toString());
    return out;
}

QVariant ProviderTest::value(const DataPacket &packet, int row, const QString &field)
{
    const int index = packet.fieldIndex(field);
    EXPECT_GE(index, 0) << qPrintable(field);
    // An out-of-range row or field yields an invalid QVariant.
    return packet.rows.value(row).values.value(index);
}
