#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace qor::host
{

struct RequestLogEntry {
    QDateTime time;
    int kind = 0;
    QString request;
    QString reply;
    QString error; // the message of the exception the request raised; empty on success
};

// Every request the host answered and its reply, kept in memory for tests and tools and,
// when a file is set, appended to it. Connection passwords never reach the log: request,
// reply and error are masked before they are kept.
class RequestLog
{
public:
    void record(int kind, const QString &request, const QString &reply,
                const QString &error = QString());
    const QList<RequestLogEntry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // The file each entry is appended to (created with owner-only access); empty: none.
    void setFilePath(const QString &path) { m_filePath = path; }
    const QString &filePath() const { return m_filePath; }

    // The text with the value of every "Password=" / "Pwd=" setting replaced by "****".
    static QString maskSecrets(const QString &text);

private:
    QList<RequestLogEntry> m_entries;
    QString m_filePath;

    void append(const RequestLogEntry &entry) const;
};

} // namespace qor::host
