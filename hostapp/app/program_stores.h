#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The data behind the host's program windows (memo, attachments, layout copy). Every value
// reaches the database as a bound parameter, never inside a statement's text. Database
// errors raise qor::EDatabaseError with the database's message.
namespace qor::hostapp
{

// The time text of audit columns: "yyyy-MM-dd hh:mm:ss.zzz".
QString auditTimeNow();

// Brings a database made before the program windows existed up to date: the memo table and
// the size and content columns of the side entries are added when missing (the statements
// of the product's schema script). A database that has them is left alone.
void upgradeProgramTables(QSqlDatabase db);

// The memo of a program (table QORMMO): one plain text per program.
class MemoStore
{
public:
    struct Memo {
        bool exists = false;
        QString text;
        QString modifier;
        QString modifiedAt;
    };

    explicit MemoStore(QSqlDatabase db) : m_db(std::move(db)) {}
    Memo read(const QString &program) const;
    // Creates or replaces the memo; the user and the time become its last change.
    void save(const QString &program, const QString &text, const QString &user);

private:
    QSqlDatabase m_db;
};

// The files attached to one record (table QORBGA): the program and the record's key values
// joined with ";|", as the record's delete removes them.
class AttachmentStore
{
public:
    struct Entry {
        int sequence = 0;
        QString name;
        qint64 size = 0;
        QString creator;
        QString createdAt;
    };

    AttachmentStore(QSqlDatabase db, QString program, const QStringList &keyValues);

    const QString &recordKey() const { return m_recordKey; }
    QList<Entry> entries() const;
    // Stores the file under its own name (without its folder). Raises qor::Exception, and
    // stores nothing, when the file cannot be read or is larger than limitBytes.
    Entry add(const QString &filePath, const QString &user, qint64 limitBytes);
    QByteArray content(int sequence) const;
    // Writes the attachment into the folder under its stored name made safe; returns the
    // path written. Raises qor::Exception when it cannot be written.
    QString saveInto(int sequence, const QString &folder) const;
    void remove(int sequence);
    // Gives the attachment another name; the user and the time become its last change.
    void rename(int sequence, const QString &name, const QString &user);

    // A stored name as a file name that stays inside any folder it is written to: only its
    // last piece after "/" or "\", never "", "." or ".."; control characters dropped.
    static QString safeFileName(const QString &storedName);

private:
    QSqlDatabase m_db;
    QString m_program;
    QString m_recordKey;
};

// Copies one user's saved column layout of a program (table QORBCB) to other users.
class LayoutCopier
{
public:
    struct User {
        QString id;
        QString name;
        QString company;
    };
    struct Company {
        QString id;
        QString name;
    };

    LayoutCopier(QSqlDatabase db, QString program, QString sourceUser);

    QList<User> users() const;
    QList<Company> companies() const;
    // Rows the source user has saved for the program.
    int sourceRowCount() const;
    // For each target that already has rows for the program: how many will be replaced.
    QMap<QString, int> overwritten(const QStringList &targets) const;
    // Replaces the targets' rows of the program by copies of the source user's rows, in one
    // transaction: all targets or none. The source user among the targets is skipped.
    void copyTo(const QStringList &targets, const QString &actingUser);

private:
    QSqlDatabase m_db;
    QString m_program;
    QString m_sourceUser;
};

} // namespace qor::hostapp
