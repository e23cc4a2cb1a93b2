#include "hostapp/core/database.h"

#include "hostapp/core/sql_tokenizer.h"
#include "platform/core/exceptions.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

static void initHostResources()
{
    Q_INIT_RESOURCE(host_core);
}

namespace qor::host
{

QString Database::scriptText(const QString &name, SqlDialect dialect)
{
    initHostResources();
    QFile file(QStringLiteral(":/qor/db/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("The database script \"%1\" is missing.").arg(name));
    QString text = QString::fromUtf8(file.readAll());
    // The one construct the two engines spell differently: a key numbered by the database.
    text.replace(QStringLiteral("@AUTOID@"),
                 dialect == SqlDialect::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                               : QStringLiteral("SERIAL PRIMARY KEY"));
    // Binary content (attachments) is a BLOB on SQLite and BYTEA on PostgreSQL.
    text.replace(QStringLiteral("@BLOB@"),
                 dialect == SqlDialect::SQLite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"));
    // The local time as the audit columns hold it, "yyyy-MM-dd hh:mm:ss.zzz", for column
    // defaults the database fills at insert.
    text.replace(QStringLiteral("@NOW@"),
                 dialect == SqlDialect::SQLite
                     ? QStringLiteral("(strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))")
                     : QStringLiteral("(to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS.MS'))"));
    return text;
}

QStringList Database::splitStatements(const QString &script)
{
    // The tokenizer knows strings and comments, so a ";" inside them never splits.
    const SqlTokens tokens = tokenizeSql(script);
    QStringList out;
    int start = -1;
    for (const SqlToken &t : tokens) {
        if (t.isSymbol(u";")) {
            if (start >= 0)
                out.push_back(script.mid(start, t.position - start).trimmed());
            start = -1;
        } else if (start < 0) {
            start = t.position;
        }
    }
    if (start >= 0)
        out.push_back(script.mid(start).trimmed());
    return out;
}

void Database::runScript(QSqlDatabase db, const QString &script)
{
    QSqlQuery q(db);
    for (const QString &statement : splitStatements(script)) {
        if (!q.exec(statement))
            throw EDatabaseError(QStringLiteral("%1\nin: %2")
                                     .arg(q.lastError().databaseText(), statement.left(200)));
    }
}

void Database::load(QSqlDatabase db, Contents contents)
{
    const SqlDialect dialect = dialectOf(db);
    struct Part {
        Content content;
        const char *script;
    };
    const Part parts[] = {{Content::Schema, "schema.sql"},
                          {Content::Messages, "messages.sql"},
                          {Content::CodedQueries, "coded_queries.sql"},
                          {Content::DemoData, "demo_data.sql"}};
    if (!db.transaction())
        throw EDatabaseError(
            QStringLiteral("The database refused a transaction: %1").arg(db.lastError().text()));
    try {
        for (const Part &part : parts)
            if (contents.testFlag(part.content))
                runScript(db, scriptText(QString::fromLatin1(part.script), dialect));
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw EDatabaseError(
            QStringLiteral("The database could not be saved: %1").arg(db.lastError().text()));
}

void Database::createSqliteFile(const QString &path, Contents contents)
{
    // NewOnly creates the file or fails when anything is there, in one step, so a database
    // that appears between a check and the creation is not overwritten either.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EDatabaseError(
            QStringLiteral("The database file \"%1\" already exists or cannot be created; "
                           "it was left as it is.")
                .arg(path));
    file.close();
    const QString name = QStringLiteral("qor-create-") + QUuid::createUuid().toString();
    bool ok = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            try {
                load(db, contents);
                ok = true;
            } catch (const Exception &e) {
                error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(path); // the file is ours: created above, empty or half-loaded
        throw EDatabaseError(
            QStringLiteral("The database \"%1\" could not be created: %2").arg(path, error));
    }
}

} // namespace qor::host
