/*
 * Database access for per-program side data: memos in QORMMO, attachments in QORBGA and per-user
 * layout rows in QORBCB. Every statement goes through run, which prepares the SQL, binds values
 * positionally and throws EDatabaseError on any failure. Writes that take several statements sit
 * inside a Transaction, which rolls back unless commit succeeds. Attachments are keyed by program
 * plus the record's key values joined with ";|". upgradeProgramTables adds the QORBGA columns and
 * the QORMMO table that these queries name, so it must have run on older databases first.
 */
#include "hostapp/app/program_stores.h"

#include "hostapp/core/database.h"
#include "hostapp/core/sql_dialect.h"
#include "platform/core/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qor::hostapp
{

namespace
{

// Queries are forward-only because every caller reads rows once, in order. Values bind to the ?
// marks left to right, so the list order must match the SQL.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(q.lastError().text());
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw EDatabaseError(q.lastError().text());
    return q;
}

// A transaction that rolls back unless committed.
class Transaction
{
public:
    // The transaction begins at construction; a failed begin throws before any statement runs.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw EDatabaseError(m_db.lastError().text());
    }
    ~Transaction()
    {
        // Any exception between construction and a successful commit, including one from commit
        // itself, leaves m_done false, so the destructor rolls back.
        if (!m_done)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            throw EDatabaseError(m_db.lastError().text());
        m_done = true;
    }

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

QString megabytes(qint64 bytes)
{
    // The result has one decimal place: 5242880 bytes give "5.0" and 1572864 give "1.5".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

QString auditTimeNow()
{
    // The milliseconds keep stamps written in quick succession apart, and the fixed-width text
    // sorts in time order.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

void upgradeProgramTables(QSqlDatabase db)
{
    const host::SqlDialect dialect = host::dialectOf(db);
    // Table names match case-insensitively. The lambda returns the name as the driver lists it, or
    // an empty string when the table is absent.
    const auto tableName = [&db](const QString &name) {
        for (const QString &table : db.tables())
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return table;
        return QString();
    };
    const QString sideEntries = tableName(QStringLiteral("QORBGA"));
    if (!sideEntries.isEmpty()) {
        // The column list is read once, before either ALTER, and has checks against that snapshot.
        const QSqlRecord columns = db.record(sideEntries);
        const auto has = [&columns](const char *column) {
            for (int i = 0; i < columns.count(); ++i)
                if (columns.fieldName(i).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        // Only missing columns are added, so running the upgrade a second time changes nothing.
        if (!has("BGA005"))
            run(db, QStringLiteral("ALTER TABLE QORBGA ADD BGA005 INTEGER"), {});
        if (!has("BGA006"))
            run(db,
                QStringLiteral("ALTER TABLE QORBGA ADD BGA006 ") +
                    (dialect == host::SqlDialect::SQLite ? QStringLiteral("BLOB")
                                                         : QStringLiteral("BYTEA")),
                {});
    }
    // Only the "CREATE TABLE QORMMO" statement of the dialect's schema.sql runs; the rest of that
    // script is not executed here.
    if (tableName(QStringLiteral("QORMMO")).isEmpty()) {
        const QStringList statements = host::Database::splitStatements(
            host::Database::scriptText(QStringLiteral("schema.sql"), dialect));
        for (const QString &statement : statements)
            if (statement.contains(QLatin1String("CREATE TABLE QORMMO")))
                host::Database::runScript(db, statement);
    }
}

// --- memo

MemoStore::Memo MemoStore::read(const QString &program) const
{
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT MMO002, MMO903, MMO904 FROM QORMMO WHERE MMO001 = ?"),
            {program});
    Memo memo;
    // With no row, exists stays false and the texts stay empty.
    if (q.next()) {
        memo.exists = true;
        memo.text = q.value(0).toString();
        memo.modifier = q.value(1).toString();
        memo.modifiedAt = q.value(2).toString();
    }
    return memo;
}

void MemoStore::save(const QString &program, const QString &text, const QString &user)
{
    const QString now = auditTimeNow();
    // Update-then-insert inside one transaction. A program's first save inserts a row with creator
    // and modifier both set to user and one shared time; later saves change only the text,
    // modifier and time.
    Transaction transaction(m_db);
    QSqlQuery q = run(m_db,
                      QStringLiteral("UPDATE QORMMO SET MMO002 = ?, MMO903 = ?, MMO904 = ? "
                                     "WHERE MMO001 = ?"),
                      {text, user, now, program});
    if (q.numRowsAffected() == 0)
        run(m_db,
            QStringLiteral("INSERT INTO QORMMO (MMO001, MMO002, MMO901, MMO902, MMO903, MMO904) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {program, text, user, now, user, now});
    transaction.commit();
}

// --- attachments

AttachmentStore::AttachmentStore(QSqlDatabase db, QString program, const QStringList &keyValues)
    : m_db(std::move(db)), m_program(std::move(program)),
      m_recordKey(keyValues.join(QStringLiteral(";|")))
{
}

QList<AttachmentStore::Entry> AttachmentStore::entries() const
{
    // Rows whose content column is null are left out, so only attachments that carry data are
    // listed, in sequence order.
    QSqlQuery q = run(m_db,
                      QStringLiteral("SELECT BGA003, BGA004, BGA005, BGA901, BGA902 FROM QORBGA "
                                     "WHERE BGA001 = ? AND BGA002 = ? AND BGA006 IS NOT NULL "
                                     "ORDER BY BGA003"),
                      {m_program, m_recordKey});
    QList<Entry> list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toLongLong(),
                     q.value(3).toString(), q.value(4).toString()});
    return list;
}

AttachmentStore::Entry AttachmentStore::add(const QString &filePath, const QString &user,
                                            qint64 limitBytes)
{
    const QFileInfo info(filePath);
    // The size is checked before reading, so an oversized file is refused without being loaded. A
    // limitBytes of 0 refuses every non-empty file.
    if (!info.isFile())
        throw Exception(QStringLiteral("找不到檔案「%1」。").arg(filePath));
    if (info.size() > limitBytes)
        throw Exception(QStringLiteral("檔案「%1」有 %2 MB，超過附件上限 %3 MB，未加入。")
                            .arg(info.fileName(), megabytes(info.size()), megabytes(limitBytes)));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("無法讀取檔案「%1」：%2").arg(info.fileName(), file.errorString()));
    const QByteArray data = file.readAll();
    // The file may have grown since it was measured.
    if (qint64(data.size()) > limitBytes)
        throw Exception(QStringLiteral("檔案「%1」有 %2 MB，超過附件上限 %3 MB，未加入。")
                            .arg(info.fileName(), megabytes(data.size()), megabytes(limitBytes)));

    // Sequence 0 is a placeholder until the next number is read inside the transaction.
    Entry entry{0, info.fileName(), qint64(data.size()), user, auditTimeNow()};
    Transaction transaction(m_db);
    QSqlQuery next = run(m_db,
                         QStringLiteral("SELECT MAX(BGA003) FROM QORBGA WHERE BGA001 = ? AND "
                                        "BGA002 = ?"),
                         {m_program, m_recordKey});
    // MAX over no rows yields one null value, and null converts to 0, so a record's first
    // attachment gets 1. Otherwise the new number is one above the highest: existing 1, 2 and 5
    // give 6.
    entry.sequence = next.next() ? next.value(0).toInt() + 1 : 1;
    // The SELECT's result set is released before the INSERT runs on the same connection.
    next.finish();
    run(m_db,
        QStringLiteral("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004, BGA005, BGA006, "
                       "BGA901, BGA902, BGA903, BGA904) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {m_program, m_recordKey, entry.sequence, entry.name, entry.size, data, user,
         entry.createdAt, user, entry.createdAt});
    transaction.commit();
    return entry;
}

QByteArray AttachmentStore::content(int sequence) const
{
    QSqlQuery q = run(m_db,
                      QStringLiteral("SELECT BGA006 FROM QORBGA WHERE BGA001 = ? AND BGA002 = ? "
                                     "AND BGA003 = ?"),
                      {m_program, m_recordKey, sequence});
    // A sequence with no row for this program and record key throws a user-facing Exception rather
    // than returning empty data.
    if (!q.next())
        throw Exception(QStringLiteral("這個附件已不存在，可能已被其他使用者刪除。"));
    return q.value(0).toByteArray();
}

QString AttachmentStore::safeFileName(const QString &storedName)
{
    // Keeps only what follows the last slash or backslash, drops control characters and colons,
    // then trims. For example, "..\\dir/a:b\t.txt" gives "ab.txt". An empty, "." or ".." result
    // becomes a fixed default name.
    QString name = storedName;
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c != QLatin1Char(':'))
            clean += c;
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QStringLiteral("附件");
    return clean;
}

QString AttachmentStore::saveInto(int sequence, const QString &folder) const
{
    QString name;
    {
        QSqlQuery q = run(m_db,
                          QStringLiteral("SELECT BGA004 FROM QORBGA WHERE BGA001 = ? AND "
                                         "BGA002 = ? AND BGA003 = ?"),
                          {m_program, m_recordKey, sequence});
        if (!q.next())
            throw Exception(QStringLiteral("這個附件已不存在，可能已被其他使用者刪除。"));
        name = q.value(0).toString();
    }
    // The stored name goes through safeFileName, so the file is written directly inside folder.
    const QString path = QDir(folder).filePath(safeFileName(name));
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves no partial file behind.
    QSaveFile file(path);
    // content re-reads the row and throws if it disappeared after its name was read.
    if (!file.open(QIODevice::WriteOnly) || file.write(content(sequence)) < 0 || !file.commit())
        throw Exception(QStringLiteral("無法寫入「%1」：%2").arg(path, file.errorString()));
    return path;
}

void AttachmentStore::remove(int sequence)
{
    // Removing a sequence that does not exist is not an error. add reuses a freed number only when
    // it was the highest.
    run(m_db, QStringLiteral("DELETE FROM QORBGA WHERE BGA001 = ? AND BGA002 = ? AND BGA003 = ?"),
        {m_program, m_recordKey, sequence});
}

void AttachmentStore::rename(int sequence, const QString &name, const QString &user)
{
    // Only the name and the modifier stamp change; the creator columns keep their values.
    run(m_db,
        QStringLiteral("UPDATE QORBGA SET BGA004 = ?, BGA903 = ?, BGA904 = ? WHERE BGA001 = ? AND "
                       "BGA002 = ? AND BGA003 = ?"),
        {name, user, auditTimeNow(), m_program, m_recordKey, sequence});
}

// --- layout copy

LayoutCopier::LayoutCopier(QSqlDatabase db, QString program, QString sourceUser)
    : m_db(std::move(db)), m_program(std::move(program)), m_sourceUser(std::move(sourceUser))
{
}

QList<LayoutCopier::User> LayoutCopier::users() const
{
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT USR001, USR002, USR003 FROM QORUSR ORDER BY USR001"), {});
    QList<User> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

QList<LayoutCopier::Company> LayoutCopier::companies() const
{
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT CMP001, CMP002 FROM QORCMP ORDER BY CMP001"), {});
    QList<Company> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString()});
    return list;
}

int LayoutCopier::sourceRowCount() const
{
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT COUNT(*) FROM QORBCB WHERE BCB001 = ? AND BCB002 = ?"),
            {m_sourceUser, m_program});
    // The count is 0 when the source user has no layout rows for this program.
    return q.next() ? q.value(0).toInt() : 0;
}

QMap<QString, int> LayoutCopier::overwritten(const QStringList &targets) const
{
    QMap<QString, int> counts;
    for (const QString &target : targets) {
        // The source user is skipped, as in copyTo. Targets with no rows are left out of the map,
        // so it holds only users whose layout would be replaced.
        if (target == m_sourceUser)
            continue;
        QSqlQuery q =
            run(m_db, QStringLiteral("SELECT COUNT(*) FROM QORBCB WHERE BCB001 = ? AND BCB002 = ?"),
                {target, m_program});
        if (q.next() && q.value(0).toInt() > 0)
            counts.insert(target, q.value(0).toInt());
    }
    return counts;
}

void LayoutCopier::copyTo(const QStringList &targets, const QString &actingUser)
{
    const QString now = auditTimeNow();
    // All targets are replaced in one transaction: an error on any target rolls back every earlier
    // one too.
    Transaction transaction(m_db);
    for (const QString &target : targets) {
        if (target == m_sourceUser)
            continue;
        // Delete-then-insert replaces the target's rows for this program wholesale. A source with
        // no rows leaves the target with none.
        run(m_db, QStringLiteral("DELETE FROM QORBCB WHERE BCB001 = ? AND BCB002 = ?"),
            {target, m_program});
        run(m_db,
            QStringLiteral(
                "INSERT INTO QORBCB (BCB001, BCB002, BCB003, BCB004, BCB005, BCB007, "
                "BCB008, BCB010, BCB901, BCB902, BCB903, BCB904) SELECT "
                "CAST(? AS VARCHAR(20)), BCB002, BCB003, BCB004, BCB005, BCB007, BCB008, "
                "BCB010, CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(24)), "
                "CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(24)) FROM "
                "QORBCB WHERE BCB001 = ? AND BCB002 = ?"),
            {target, actingUser, now, actingUser, now, m_sourceUser, m_program});
    }
    transaction.commit();
}

} // namespace qor::hostapp
