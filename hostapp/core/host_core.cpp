/*
 * Answers OnLoadData requests from one database. onLoadData reopens a dropped connection,
 * dispatches by request kind to querySql, queryCode, helpText or messageText, and records the
 * outcome in the request log before handing the reply back. querySql translates a batch through
 * the compatibility layer and runs it, inside a transaction when it has several steps or a
 * condition. runStatement and exists throw a local MissingTable, which querySql turns into the
 * marker reply. Row-returning statements are described against the schema catalogue before they
 * run and are formatted by recordsetReply; a successful CREATE, DROP or ALTER empties the
 * catalogue cache.
 */
#include "hostapp/core/host_core.h"

#include "hostapp/core/connection_string.h"
#include "hostapp/core/recordset_reply.h"
#include "hostapp/core/select_columns.h"
#include "platform/core/exceptions.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace qor::host
{

namespace
{

// Raised inside a request when a statement names a table the database does not have; the
// request then answers with the marker recordset.
struct MissingTable {
};

// PostgreSQL is judged by comparing its native error code exactly; every other dialect is judged
// by the database message starting with "no such table", in any letter case.
bool isMissingTable(const QSqlError &error, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return error.nativeErrorCode() == QLatin1String("42P01");
    return error.databaseText().startsWith(QLatin1String("no such table"), Qt::CaseInsensitive);
}

// Prefers the database's own message and falls back to the driver's combined text when the
// database gave none; the text is trimmed before it becomes an EDatabaseError. Never returns.
[[noreturn]] void raise(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw EDatabaseError(text.trimmed());
}

// Judged by the first token only, so the statement must have at least one token, and a CREATE,
// DROP or ALTER that is not the first word does not count.
bool changesSchema(const TranslatedStatement &s)
{
    const SqlToken &first = s.tokens.front();
    return first.isWord(u"CREATE") || first.isWord(u"DROP") || first.isWord(u"ALTER");
}

// Runs a request's statements as one unit: all of them or none.
class Transaction
{
public:
    // When no transaction is wanted, or the driver cannot start one, the object stays inactive and
    // the statements run one by one with no rollback.
    Transaction(QSqlDatabase &db, bool wanted) : m_db(db)
    {
        m_active = wanted && m_db.transaction();
    }
    // An active transaction that was not committed when the object goes away is rolled back, for
    // instance when a statement threw.
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    // If the commit fails, raise throws before m_active is cleared, so the destructor still rolls
    // back; on an inactive object commit does nothing.
    void commit()
    {
        if (m_active && !m_db.commit())
            raise(m_db.lastError());
        m_active = false;
    }

private:
    QSqlDatabase &m_db;
    bool m_active = false;
};

} // namespace

// The dialect and the catalogue both read m_db, which works because m_db is declared before
// m_compat and m_catalog and so is initialised first.
HostCore::HostCore(QSqlDatabase db, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_compat(dialectOf(m_db)),
      m_catalog(std::make_unique<SchemaCatalog>(m_db))
{
}

// Each instance opens its connection under a fresh UUID-based name, so several hosts in one
// process never clash over a Qt connection name.
HostCore::HostCore(const QString &connectionString, QObject *parent)
    : HostCore(openConnection(connectionString,
                              QStringLiteral("qor-host-") + QUuid::createUuid().toString()),
               parent)
{
    // Only this constructor sets m_ownConnection; the destructor uses it to tell a connection it
    // must remove from one the caller keeps.
    m_ownConnection = m_db.connectionName();
}

HostCore::~HostCore()
{
    // Qt removes a named connection cleanly only once no QSqlDatabase handle refers to it, so the
    // catalogue's copy is dropped and m_db is emptied before removeDatabase.
    if (!m_ownConnection.isEmpty()) {
        m_catalog.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_ownConnection);
    }
}

const QString &HostCore::trueReply()
{
    static const QString text = QStringLiteral("TRUE");
    return text;
}

const QString &HostCore::tableMissingText()
{
    static const QString text = QStringLiteral("TABLE NO EXIST");
    return text;
}

TLoadDataEvent HostCore::loadDataEvent()
{
    return [this](QObject *sender, int kind, const QString &request, QString &reply) {
        onLoadData(sender, kind, request, reply);
    };
}

// reply is assigned only on success, so after an exception the caller's string keeps whatever it
// held before.
void HostCore::onLoadData(QObject *, int kind, const QString &request, QString &reply)
{
    QString answer;
    try {
        // A connection the driver closed when the server went away is opened again, so the
        // host answers once the database is back without being restarted.
        if (m_db.isValid() && !m_db.isOpen() && !m_db.open())
            throw EDatabaseError(
                QStringLiteral("Cannot reach the database: %1").arg(m_db.lastError().text()));
        // Any kind other than the four RequestKind values raises EDatabaseError.
        switch (kind) {
        case SqlRequest: {
            const SqlPack pack = parseSqlPack(request);
            answer = querySql(pack.sql, pack.maxRows);
            break;
        }
        case CodedQueryRequest:
            answer = queryCode(parseCodeRequest(request));
            break;
        case HelpRequest:
            answer = helpText(request);
            break;
        case MessageRequest:
            answer = messageText(request);
            break;
        default:
            throw EDatabaseError(
                QStringLiteral("The host does not answer requests of kind %1.").arg(kind));
        }
    } catch (const std::exception &e) {
        // A failed request is logged with an empty reply and the exception's message, then
        // rethrown unchanged.
        m_log.record(kind, request, QString(), exceptionMessage(e));
        throw;
    }
    m_log.record(kind, request, answer);
    reply = answer;
}

// A missing table is thrown as MissingTable for querySql to turn into the marker reply; any other
// failure raises EDatabaseError.
bool HostCore::runStatement(const TranslatedStatement &statement, int maxRows, QString &reply)
{
    // The catalogue is read before the statement runs: a PostgreSQL connection reading rows
    // one at a time cannot answer another query in between.
    const QList<SelectColumn> described = statement.returnsRows
                                              ? describeSelect(statement.tokens, *m_catalog)
                                              : QList<SelectColumn>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(statement.sql)) {
        if (isMissingTable(q.lastError(), dialect()))
            throw MissingTable();
        raise(q.lastError());
    }
    // The cache is cleared only after a schema change succeeds, so later descriptions read the new
    // schema.
    if (changesSchema(statement))
        m_catalog->forget();
    // A statement without a result set leaves reply untouched.
    if (!q.isSelect())
        return false;
    reply = recordsetReply(q, described, *m_catalog, maxRows);
    return true;
}

// True when the condition's query yields at least one row; only the first row is fetched.
bool HostCore::exists(const TranslatedStatement &condition)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(condition.sql)) {
        if (isMissingTable(q.lastError(), dialect()))
            throw MissingTable();
        raise(q.lastError());
    }
    return q.next();
}

QString HostCore::querySql(const QString &sql, int maxRows)
{
    // steps.front() below requires translate to return at least one step.
    const std::vector<CompatStatement> steps = m_compat.translate(sql);
    // A single plain statement runs without a transaction. A batch, or even one conditional step,
    // runs as one transaction, so a failure part way through rolls back the statements already
    // run.
    const bool several =
        steps.size() > 1 || steps.front().kind == CompatStatement::Kind::Conditional;
    QString reply;
    bool haveRows = false;
    try {
        Transaction transaction(m_db, several);
        // Later row-returning statements still run, but their rows are discarded.
        auto run = [&](const TranslatedStatement &s) {
            QString rows;
            if (runStatement(s, maxRows, rows) && !haveRows) {
                // The first result is the reply, as a client of the original server reads
                // the first recordset of a batch.
                reply = rows;
                haveRows = true;
            }
        };
        for (const CompatStatement &step : steps) {
            if (step.kind == CompatStatement::Kind::Plain) {
                run(step.plain);
                continue;
            }
            // The branch follows found != negated: a condition that finds a row without negation
            // (true, false) and a negated one that finds none (false, true) both take thenBranch.
            const bool found = exists(step.condition);
            for (const TranslatedStatement &s :
                 found != step.negated ? step.thenBranch : step.elseBranch)
                run(s);
        }
        transaction.commit();
    } catch (const MissingTable &) {
        // The Transaction was destroyed during unwinding before this handler runs, so an active
        // transaction has already rolled back the batch's earlier statements.
        return markerReply(tableMissingText());
    }
    // A batch with no row-returning statement answers "TRUE".
    return haveRows ? reply : trueReply();
}

// Looks up the template and default order in QORCQD by upper-cased name and trimmed ID, fills the
// slots, appends the order and runs the result as a prepared statement.
QString HostCore::queryCode(const CodeRequest &request)
{
    QString templ, defaultOrder;
    {
        QSqlQuery q(m_db);
        // PostgreSQL checks a prepared statement's tables when it is prepared, SQLite when it
        // runs; either failure is looked at the same way.
        bool ok = q.prepare(
            QStringLiteral("SELECT CQD003, CQD005 FROM QORCQD WHERE CQD001 = ? AND CQD002 = ?"));
        if (ok) {
            q.addBindValue(request.name.trimmed().toUpper());
            q.addBindValue(request.id.trimmed());
            ok = q.exec();
        }
        if (!ok) {
            if (isMissingTable(q.lastError(), dialect()))
                return markerReply(tableMissingText());
            raise(q.lastError());
        }
        // A name and ID with no catalogue row is an error, not an empty recordset.
        if (!q.next())
            throw EDatabaseError(
                QStringLiteral("The coded query \"%1\" with ID \"%2\" is not defined.")
                    .arg(request.name, request.id));
        templ = q.value(0).toString();
        defaultOrder = q.value(1).toString();
    }

    // The catalogue's SQL has two kinds of slots: {FILTER} takes the caller's condition,
    // {VALUEn} the n-th value as a bound parameter (never as text in the statement).
    const QString filter = m_compat.translateCondition(request.filter);
    // An empty filter becomes 1 = 1, so a template such as "WHERE {FILTER}" stays valid; a
    // non-empty filter is parenthesised, so an OR inside it stays grouped within the template's
    // condition.
    templ.replace(QStringLiteral("{FILTER}"),
                  filter.isEmpty() ? QStringLiteral("1 = 1") : u'(' + filter + u')');
    static const QRegularExpression valueSlot(QStringLiteral("\\{VALUE(\\d+)\\}"));
    QList<int> bindOrder;
    // Slot numbers are collected in the order the slots appear, because positional ? parameters
    // bind in that order: "A = {VALUE2} AND B = {VALUE1}" gives bindOrder [2, 1], and a slot used
    // twice is bound twice.
    for (auto it = valueSlot.globalMatch(templ); it.hasNext();)
        bindOrder.push_back(it.next().captured(1).toInt());
    templ.replace(valueSlot, QStringLiteral("?"));

    static const QRegularExpression orderList(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(ASC|DESC))?(\\s*,\\s*[A-Za-z_][A-Za-z0-9_"
                       ".]*(\\s+(ASC|"
                       "DESC))?)*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The caller's order must be a comma list of column names, each optionally followed by ASC or
    // DESC, such as "NAME, ID DESC". An empty order falls back to the catalogue's default.
    QString order = request.orderBy.trimmed();
    if (!order.isEmpty() && !orderList.match(order).hasMatch())
        throw EDatabaseError(
            QStringLiteral("The order \"%1\" is not a list of column names.").arg(order));
    if (order.isEmpty())
        order = defaultOrder.trimmed();
    if (!order.isEmpty())
        templ += QStringLiteral(" ORDER BY ") + order;

    // ORDER BY is appended before translation, so the whole statement goes through the
    // compatibility layer.
    const TranslatedStatement statement = m_compat.translateStatement(tokenizeSql(templ));
    // Described before the query runs, for the same reason as in runStatement.
    const QList<SelectColumn> described = describeSelect(statement.tokens, *m_catalog);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement.sql);
    if (ok) {
        // A slot number outside 1..values.size(), such as {VALUE3} with two values, binds a typed
        // null string instead of failing.
        for (int n : bindOrder)
            q.addBindValue(n >= 1 && n <= request.values.size()
                               ? QVariant(request.values[n - 1])
                               : QVariant(QMetaType::fromType<QString>()));
        ok = q.exec();
    }
    if (!ok) {
        if (isMissingTable(q.lastError(), dialect()))
            return markerReply(tableMissingText());
        raise(q.lastError());
    }
    return recordsetReply(q, described, *m_catalog, request.maxRows);
}

// Answers the first column of the first row, or an empty string when there is no row or the table
// is missing. The comma expression binds key only after prepare succeeds.
QString HostCore::lookupText(const QString &sql, const QString &key)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const bool ok = q.prepare(sql) && (q.addBindValue(key), q.exec());
    if (!ok) {
        if (isMissingTable(q.lastError(), dialect()))
            return QString();
        raise(q.lastError());
    }
    return q.next() ? q.value(0).toString() : QString();
}

QString HostCore::helpText(const QString &program)
{
    // Program names are trimmed and upper-cased before the lookup.
    return lookupText(QStringLiteral("SELECT HLP002 FROM QORHLP WHERE HLP001 = ?"),
                      program.trimmed().toUpper());
}

QString HostCore::messageText(const QString &id)
{
    // Message IDs are only trimmed; their letter case is kept.
    return lookupText(QStringLiteral("SELECT MSG002 FROM QORMSG WHERE MSG001 = ?"), id.trimmed());
}

} // namespace qor::host
