/*
 * Applies a client's change packet to the base table inside one write transaction, turning each
 * changed row into a single INSERT, UPDATE or DELETE. applyUpdates maps each packet field to a
 * base-table column through the prepared fields, opens the transaction, and for each row sets a
 * savepoint, calls applyRow, then releases the savepoint on success or rolls back to it on
 * failure. Failed rows are copied with their error text into a returned packet that keeps the
 * delta's field list. prepare must have filled m_fields and m_baseTable first, which applyUpdates
 * does by calling it before anything else.
 */
#include "dataproxy/proxy_server.h"

#include "platform/core/exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

// Resolving a change packet: every statement is built from catalogue names and bound
// parameters, never from values or client-supplied names.
namespace qor::dataproxy
{

namespace
{

// SQL text plus the values bound to its ? placeholders, appended in the order the placeholders
// appear in the text.
struct Statement {
    QString sql;
    QVariantList values;
};

// Confines one row's statement so a failure undoes only that row and leaves the surrounding
// transaction usable. Every row reuses the name qor_row, so each savepoint is ended by release or
// rollback before the next one is set.
class Savepoint
{
public:
    explicit Savepoint(QSqlDatabase db) : m_db(std::move(db)) { run("SAVEPOINT qor_row"); }
    void release() { run("RELEASE SAVEPOINT qor_row"); }
    void rollback()
    {
        // Rolling back to a savepoint leaves it defined, so it is released afterwards to leave
        // nothing behind for the next row.
        run("ROLLBACK TO SAVEPOINT qor_row");
        run("RELEASE SAVEPOINT qor_row");
    }

private:
    // A failing savepoint statement throws EServerError; in applyUpdates that happens outside the
    // per-row catch, so it aborts the whole transaction.
    void run(const char *sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(QLatin1String(sql)))
            throw EServerError(
                QStringLiteral("Applying changes failed: %1").arg(q.lastError().text()));
    }
    QSqlDatabase m_db;
};

} // namespace

// Returns an empty string on success or the error text to report for this row. Catalogue problems,
// such as no writable or identifying field, are thrown instead, and applyUpdates turns them into
// this row's error.
QString ProxyServer::applyRow(const DataPacket &delta, const QList<int> &baseColumns,
                              const PacketRow &row, QSqlQuery &q)
{
    // baseColumns holds, per packet field, an index into this table's catalogue columns, or -1
    // when the field does not come from the base table.
    const TableColumns &table = m_link->tableColumns(m_baseTable);
    auto column = [&](int field) {
        return m_link->quoteName(table.columns[baseColumns[field]].name);
    };
    // A field takes part only when it maps to a base column and the client's packet marks it with
    // the flag, so flags on joined or computed fields have no effect.
    auto has = [&](int field, ProviderFlag flag) {
        return baseColumns[field] >= 0 && delta.fields[field].providerFlags.testFlag(flag);
    };

    Statement st;
    const QString tableName = m_link->quoteName(table.name);
    // Values bound here are appended after any SET values already in st, matching the placeholder
    // order of UPDATE ... SET ... WHERE.
    auto whereClause = [&]() {
        // Rows are matched on the values read earlier; when the packet carries no originals, the
        // row's own values are used.
        const QVariantList &original = row.original.isEmpty() ? row.values : row.original;
        QStringList terms;
        // In-where fields are tried first and key fields only when no field is in-where. Example:
        // A in-where with original 5 and B a key gives "A" = ? with 5 bound; with A not in-where
        // the same row gives "B" IS NULL when B's original is null.
        for (ProviderFlag flag : {ProviderFlag::InWhere, ProviderFlag::InKey}) {
            for (int i = 0; i < delta.fields.size(); ++i) {
                if (!has(i, flag))
                    continue;
                const QVariant &v = original[i];
                // NULL equals nothing in SQL, so a null original must be matched with IS NULL
                // rather than with a bound parameter.
                if (!v.isValid() || v.isNull()) {
                    terms.append(column(i) + QStringLiteral(" IS NULL"));
                } else {
                    terms.append(column(i) + QStringLiteral(" = ?"));
                    st.values.append(v);
                }
            }
            if (!terms.isEmpty())
                break; // key columns identify the row only when no column is in-where
        }
        // Refuses to build an UPDATE or DELETE without a WHERE clause, which would change every
        // row of the table.
        if (terms.isEmpty())
            throw EServerError(QStringLiteral("No field of table %1 is marked to identify "
                                              "the row (in-where or key)")
                                   .arg(table.name));
        return terms.join(QStringLiteral(" AND "));
    };

    switch (row.change) {
    case RowChange::Inserted: {
        QStringList columns;
        // Every in-update base field is written, nulls included, so column defaults apply only to
        // columns the client cannot write.
        for (int i = 0; i < delta.fields.size(); ++i) {
            if (!has(i, ProviderFlag::InUpdate))
                continue;
            columns.append(column(i));
            st.values.append(row.values[i]);
        }
        if (columns.isEmpty())
            throw EServerError(
                QStringLiteral("No field of table %1 may be written").arg(table.name));
        st.sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tableName, columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        break;
    }
    case RowChange::Modified: {
        QStringList sets;
        for (int i = 0; i < delta.fields.size(); ++i) {
            if (!has(i, ProviderFlag::InUpdate))
                continue;
            // Without a per-field changed list, a field counts as changed when the row has no
            // originals or its value differs from the original. Example: values (1, 'b') against
            // originals (1, 'a') write only the second field.
            const bool changed = row.changed.isEmpty()
                                     ? (row.original.isEmpty() || row.values[i] != row.original[i])
                                     : row.changed[i];
            if (!changed)
                continue;
            sets.append(column(i) + QStringLiteral(" = ?"));
            st.values.append(row.values[i]);
        }
        // Returning here also skips the affected-row check, so a row whose changes lie only in
        // joined or computed fields succeeds without touching the table.
        if (sets.isEmpty())
            return {}; // nothing of the table changed
        st.sql = QStringLiteral("UPDATE %1 SET %2 WHERE ")
                     .arg(tableName, sets.join(QStringLiteral(", ")));
        st.sql += whereClause();
        break;
    }
    case RowChange::Deleted:
        st.sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(tableName);
        st.sql += whereClause();
        break;
    case RowChange::None:
        return {};
    }

    // Prepare and execute errors are returned rather than thrown, so only this row fails and its
    // savepoint is rolled back.
    if (!q.prepare(st.sql))
        return q.lastError().text();
    for (const QVariant &v : st.values)
        q.addBindValue(v);
    if (!q.exec())
        return q.lastError().text();
    // An INSERT with one VALUES list adds one row, so only UPDATE and DELETE are counted.
    if (row.change == RowChange::Inserted)
        return {};
    // Zero rows means the identifying values no longer match what was read; more than one means
    // they are not unique. Both are reported as the row's error, and the savepoint rollback undoes
    // any rows the statement did change.
    const int affected = q.numRowsAffected();
    if (affected == 0)
        return QStringLiteral("Record changed by another user: the row was changed or deleted "
                              "since it was read");
    if (affected > 1)
        return QStringLiteral("The change would affect %1 rows instead of one: the fields that "
                              "identify the row are not unique")
            .arg(affected);
    return {};
}

// errorCount receives the number of failed rows. A negative maxErrors allows any number; otherwise
// the loop stops once errorCount exceeds maxErrors and the whole transaction is rolled back.
// Example: maxErrors 0 rolls back at the first failure, maxErrors 2 commits with up to two failed
// rows left out.
QByteArray ProxyServer::applyUpdates(const QString &provider, const QByteArray &deltaBytes,
                                     int maxErrors, int &errorCount)
{
    checkProvider(provider);
    prepare();
    errorCount = 0;
    const DataPacket delta = DataPacket::fromBytes(deltaBytes);

    // Only columns that the SELECT takes from the base table are ever written or compared.
    QList<int> baseColumns;
    // Matches each delta field by name, case-insensitively, against the prepared fields from the
    // base table; with several matches the last one wins, and an unmatched field keeps -1 and is
    // neither written nor compared.
    for (const FieldDefinition &f : delta.fields) {
        int index = -1;
        for (const FieldSource &source : m_fields)
            if (source.inBaseTable && source.name.compare(f.name, Qt::CaseInsensitive) == 0)
                index = source.column;
        baseColumns.append(index);
    }

    // The error packet keeps the delta's field list so failed rows go back in the same layout.
    DataPacket errors;
    errors.fields = delta.fields;
    // Called before taking the write handle because it may reopen that connection.
    m_link->ensureUsable();
    QSqlDatabase db = m_link->writeDatabase();
    if (!db.transaction()) {
        m_link->noteFailure();
        throw EServerError(
            QStringLiteral("Cannot start applying changes: %1").arg(db.lastError().text()));
    }
    try {
        // Unchanged rows are skipped without setting a savepoint.
        for (const PacketRow &row : delta.rows) {
            if (row.change == RowChange::None)
                continue;
            // The statement outlives the savepoint's rollback: releasing a failed statement
            // inside the failed part would raise a second error.
            QSqlQuery q(db);
            Savepoint savepoint(db);
            QString error;
            try {
                error = applyRow(delta, baseColumns, row, q);
            } catch (const Exception &e) {
                error = e.message();
            }
            if (error.isEmpty()) {
                savepoint.release();
                continue;
            }
            savepoint.rollback();
            PacketRow failed = row;
            failed.error = error;
            errors.rows.append(failed);
            ++errorCount;
            if (maxErrors >= 0 && errorCount > maxErrors)
                break;
        }
    } catch (...) {
        db.rollback();
        m_link->noteFailure();
        throw;
    }
    // Row failures mark the link for a check even though the remaining rows are still committed.
    if (errorCount > 0)
        m_link->noteFailure();
    if (maxErrors >= 0 && errorCount > maxErrors) {
        db.rollback();
    } else if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        m_link->noteFailure();
        throw EServerError(QStringLiteral("Applying changes failed: %1").arg(error));
    }
    return errors.toBytes();
}

} // namespace qor::dataproxy
