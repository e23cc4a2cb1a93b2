#pragma once

#include "hostapp/core/sql_dialect.h"

#include <QFlags>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qor::host
{

// The product database: schema, message texts, coded queries and demo data, kept as SQL
// scripts in db/ (one source for SQLite and PostgreSQL) and compiled into the host.
class Database
{
public:
    enum class Content {
        Schema = 0x1,       // every table
        Messages = 0x2,     // message texts (QORMSG) and help texts (QORHLP)
        CodedQueries = 0x4, // the coded-query catalogue (QORCQD)
        DemoData = 0x8      // chart of accounts, entries, users, companies
    };
    Q_DECLARE_FLAGS(Contents, Content)
    static Contents everything()
    {
        return Contents(Content::Schema) | Content::Messages | Content::CodedQueries |
               Content::DemoData;
    }

    // Creates a new SQLite file at path and loads it. An existing file is never touched:
    // EDatabaseError is raised instead.
    static void createSqliteFile(const QString &path, Contents contents = everything());

    // Loads the contents into an open, empty database (all or nothing: one transaction).
    static void load(QSqlDatabase db, Contents contents = everything());

    // A script of db/ ("schema.sql", "messages.sql", "coded_queries.sql", "demo_data.sql")
    // with the dialect's substitutions made.
    static QString scriptText(const QString &name, SqlDialect dialect);
    // The statements of a script, split at the ";" that end them (not at ";" inside
    // strings or comments).
    static QStringList splitStatements(const QString &script);
    // Runs every statement of the script; EDatabaseError names the failing statement.
    static void runScript(QSqlDatabase db, const QString &script);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Database::Contents)

} // namespace qor::host
