#pragma once

#include "platform/data/data_packet.h"
#include "platform/server/server_connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The databases the provider tests run on. PostgreSQL runs when QOR_PG_HOST names a
// server (scripts/pg-throwaway.sh starts one); otherwise its cases are skipped.
enum class Backend { SQLite, PostgreSQL };

std::string backendName(const testing::TestParamInfo<Backend> &info);

// A database with small NWFJDF and VMKNDA tables and the application server connected to
// it through ServerConnection, by program ID, as a data module connects.
class ProviderTest : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL on the fixture's own connection (not the server's).
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    QString connectionString() const;
    static QString metaphor(bool attributes = false);

    // A further client: a new connection and server object on the same database.
    std::unique_ptr<qor::ServerConnection> connectClient();

    qor::DataPacket request(const QString &filter, const QString &order, int maxRows,
                            qor::AppServer *server = nullptr);
    // A change packet of one row read from the server.
    static qor::DataPacket change(const qor::DataPacket &read, int row, qor::RowChange kind,
                                  const QVariantMap &newValues);
    int apply(const qor::DataPacket &delta, int maxErrors, qor::DataPacket *errors = nullptr,
              qor::AppServer *server = nullptr);
    static QStringList keys(const qor::DataPacket &packet);
    static QVariant value(const qor::DataPacket &packet, int row, const QString &field);

    qor::AppServer *server() const { return m_connection->appServer(); }

    Backend m_backend = Backend::SQLite;
    QTemporaryDir m_dir;
    QString m_file;
    QString m_fixtureName;
    std::unique_ptr<qor::ServerConnection> m_connection;
};
