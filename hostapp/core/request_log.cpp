#include "hostapp/core/request_log.h"

#include <QFile>
#include <QRegularExpression>

namespace qor::host
{

QString RequestLog::maskSecrets(const QString &text)
{
    // A value runs to the next ";", quote, angle bracket or line end — the separators of
    // connection strings and of the XML and SQL texts they travel in. A quoted value is
    // masked up to its closing quote.
    static const QRegularExpression re(
        QStringLiteral("\\b(password|pwd)(\\s*=\\s*)(\"[^\"]*\"|'[^']*'|[^;\"'<>\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1\\2****"));
    return out;
}

void RequestLog::record(int kind, const QString &request, const QString &reply,
                        const QString &error)
{
    RequestLogEntry entry{QDateTime::currentDateTime(), kind, maskSecrets(request),
                          maskSecrets(reply), maskSecrets(error)};
    if (!m_filePath.isEmpty())
        append(entry);
    m_entries.push_back(std::move(entry));
}

void RequestLog::append(const RequestLogEntry &entry) const
{
    QFile file(m_filePath);
    const bool existed = file.exists();
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // the log file is a convenience; answering the module comes first
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("%1 kind=%2\n> %3\n< %4\n")
                       .arg(entry.time.toString(Qt::ISODateWithMs))
                       .arg(entry.kind)
                       .arg(entry.request, entry.reply);
    if (!entry.error.isEmpty())
        text += QStringLiteral("! %1\n").arg(entry.error);
    file.write(text.toUtf8() + '\n');
}

} // namespace qor::host
