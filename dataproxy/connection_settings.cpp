/*
 * Parses and masks connection strings made of key=value items separated by semicolons. splitItems
 * reads the text once, recording each value without its quotes and the span it occupies in the
 * original string; parse fills the settings for the chosen provider from the values, and masked
 * uses the spans to overwrite passwords in place. A malformed item, an unknown key or a missing
 * required value raises EServerError naming it.
 */
#include "dataproxy/connection_settings.h"

#include "platform/core/exceptions.h"

#include <QList>
#include <QPair>

namespace qor::dataproxy
{

namespace
{

// valueStart and valueEnd delimit the value as written in the source text, quotes included for a
// quoted value, so masked can replace it there.
struct Item {
    QString key;   // as written, trimmed
    QString value; // quotes removed
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

QList<Item> splitItems(const QString &text)
{
    QList<Item> items;
    qsizetype i = 0;
    // One-based item position, counted for empty items too; it is used only in the error message.
    int index = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';'))
            ++i;
        ++index;
        // Empty or blank items, as from ";;" or a trailing ";", are skipped; any other text
        // without "=" is an error.
        if (i >= text.size() || text[i] == QLatin1Char(';')) {
            if (!text.mid(start, i - start).trimmed().isEmpty())
                throw EServerError(
                    QStringLiteral("Item %1 of the connection string has no \"=\"").arg(index));
            ++i;
            continue;
        }
        Item item;
        item.key = text.mid(start, i - start).trimmed();
        ++i; // "="
        // Only spaces are skipped here, so the quote must follow the "=" and spaces for the value
        // to be read as quoted.
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
        item.valueStart = i;
        if (i < text.size() && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == quote) {
                    // A doubled quote inside a quoted value stands for one quote character:
                    // 'it''s' gives it's.
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        item.value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item.value += text[i++];
            }
            if (!closed)
                throw EServerError(QStringLiteral("The value of \"%1\" in the connection string "
                                                  "has no closing quote")
                                       .arg(item.key));
            item.valueEnd = i;
            // Only whitespace may follow the closing quote before the next ";".
            while (i < text.size() && text[i] != QLatin1Char(';')) {
                if (!text[i].isSpace())
                    throw EServerError(QStringLiteral("Unexpected text after the quoted value of "
                                                      "\"%1\" in the connection string")
                                           .arg(item.key));
                ++i;
            }
        } else {
            while (i < text.size() && text[i] != QLatin1Char(';'))
                ++i;
            // Unquoted values end only at ";", so they may contain "=": Password=a=b gives a=b.
            item.value = text.mid(item.valueStart, i - item.valueStart).trimmed();
            item.valueEnd = i;
        }
        // Steps past the ";" or past the end of the text, which ends the loop.
        ++i; // ";"
        items.append(item);
    }
    return items;
}

bool isKey(const Item &item, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (item.key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Provider is found first because which keys are allowed, and what Data Source means, depend on
// it; when Provider appears more than once the last one counts.
ConnectionSettings ConnectionSettings::parse(const QString &connectionString)
{
    const QList<Item> items = splitItems(connectionString);
    QString provider;
    for (const Item &item : items)
        if (isKey(item, {"Provider"}))
            provider = item.value;
    ConnectionSettings s;
    if (provider.isEmpty())
        throw EServerError(QStringLiteral("The connection string names no Provider: use "
                                          "Provider=SQLite or Provider=PostgreSQL"));
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        s.dialect = Dialect::SQLite;
    else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        s.dialect = Dialect::PostgreSQL;
    else
        throw EServerError(QStringLiteral("Provider \"%1\" is not supported: use SQLite or "
                                          "PostgreSQL")
                               .arg(provider));
    const bool pg = s.dialect == Dialect::PostgreSQL;
    const QString providerName = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    // Each other key is accepted only for its provider, a repeated key overwrites the earlier
    // value, and for PostgreSQL Data Source is another name for Host.
    for (const Item &item : items) {
        if (isKey(item, {"Provider"}))
            continue;
        if (!pg && isKey(item, {"Data Source"})) {
            s.dataSource = item.value;
        } else if (pg && isKey(item, {"Host", "Server", "Data Source"})) {
            s.host = item.value;
        } else if (pg && isKey(item, {"Port"})) {
            bool ok = false;
            s.port = item.value.toInt(&ok);
            // Accepts only whole numbers from 1 to 65535.
            if (!ok || s.port <= 0 || s.port > 65535)
                throw EServerError(
                    QStringLiteral("Port \"%1\" in the connection string is not a port number")
                        .arg(item.value));
        } else if (pg && isKey(item, {"Database", "Initial Catalog"})) {
            s.database = item.value;
        } else if (pg && isKey(item, {"User ID", "User", "Username"})) {
            s.user = item.value;
        } else if (pg && isKey(item, {"Password"})) {
            s.password = item.value;
        } else {
            throw EServerError(
                QStringLiteral("Connection string key \"%1\" is not known for provider %2")
                    .arg(item.key, providerName));
        }
    }
    if (!pg && s.dataSource.isEmpty())
        throw EServerError(
            QStringLiteral("The SQLite connection string names no Data Source (database file)"));
    if (pg && s.database.isEmpty())
        throw EServerError(QStringLiteral("The PostgreSQL connection string names no Database"));
    // The host falls back to localhost, while a missing database or SQLite file is an error.
    if (pg && s.host.isEmpty())
        s.host = QStringLiteral("localhost");
    return s;
}

// Returns the text with each Password or Pwd value, quotes included, replaced by ***, or an empty
// string when the text cannot be split.
QString ConnectionSettings::masked(const QString &connectionString)
{
    QList<Item> items;
    try {
        items = splitItems(connectionString);
    } catch (const EServerError &) {
        return {}; // a string that cannot be split might hold the password anywhere
    }
    QString out = connectionString;
    // Replacing from the last item backward keeps the recorded offsets of earlier items valid
    // while the text length changes.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (isKey(*it, {"Password", "Pwd"}))
            out.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("***"));
    return out;
}

} // namespace qor::dataproxy
