#pragma once

// A PostgreSQL cluster of the test's own (scripts/pg-throwaway.sh), so that crashing it
// harms no other test. While it lives, the QOR_PG_* variables name it; the previous values
// come back when it goes.

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>

class PrivateCluster
{
public:
    PrivateCluster()
    {
        QProcess script;
        script.start(QStringLiteral("bash"), {scriptPath(), QStringLiteral("start")});
        if (!script.waitForFinished(120000) || script.exitCode() != 0) {
            m_error = QString::fromUtf8(script.readAllStandardError());
            return;
        }
        // Lines of the form: export NAME=value (shell-quoted only for the stop command).
        for (const QByteArray &line : script.readAllStandardOutput().split('\n')) {
            if (!line.startsWith("export "))
                continue;
            const QByteArray assignment = line.mid(7);
            const qsizetype equals = assignment.indexOf('=');
            const QByteArray name = assignment.left(equals);
            const QByteArray value = assignment.mid(equals + 1);
            if (name == "QOR_PG_STOP") {
                // "<script> stop <folder>"
                m_folder = QString::fromUtf8(value.mid(value.lastIndexOf(' ') + 1));
                continue;
            }
            m_saved.insert(name, qgetenv(name.constData()));
            qputenv(name.constData(), value);
        }
        m_running = !m_folder.isEmpty();
    }
    ~PrivateCluster()
    {
        if (!m_folder.isEmpty())
            run(QStringLiteral("stop"));
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isEmpty())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    bool running() const { return m_running; }
    QString error() const { return m_error; }
    // The server stops at once, as in a power cut; false when it could not be stopped.
    bool crash() { return run(QStringLiteral("crash")); }
    bool resume() { return run(QStringLiteral("resume")); }

private:
    static QString scriptPath()
    {
        return QString::fromUtf8(qgetenv("QOR_SOURCE_DIR")) +
               QStringLiteral("/scripts/pg-throwaway.sh");
    }
    bool run(const QString &command)
    {
        QProcess script;
        script.start(QStringLiteral("bash"), {scriptPath(), command, m_folder});
        const bool ok = script.waitForFinished(120000) && script.exitCode() == 0;
        if (!ok)
            m_error = QString::fromUtf8(script.readAllStandardError());
        return ok;
    }

    QString m_folder;
    QString m_error;
    bool m_running = false;
    QHash<QByteArray, QByteArray> m_saved;
};
