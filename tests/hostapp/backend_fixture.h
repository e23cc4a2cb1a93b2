#pragma once

#include "hostapp/core/database.h"
#include "hostapp/core/host_core.h"
#include "platform/recordset/recordset.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The database engines the host tests run on: SQLite always, PostgreSQL when QOR_PG_HOST
// names a server (QOR_PG_PORT, QOR_PG_USER, QOR_PG_PASSWORD, QOR_PG_DATABASE complete it).
enum class Backend { SQLite, PostgreSQL };

std::string backendName(const testing::TestParamInfo<Backend> &info);
std::vector<Backend> availableBackends();

// A fresh database with the whole product content, and a HostCore over it. On PostgreSQL
// every test gets a schema of its own, dropped afterwards.
class BackendTest : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a kind 0 request in the envelope the framework writes and returns the reply.
    QString sql(const QString &statement, int maxRows = 0);
    // A reply read back as a recordset.
    static qor::Recordset parse(const QString &reply);
    // The first column of the first row of a direct query (bypassing the host).
    QVariant scalar(const QString &query);

    QSqlDatabase db;
    std::unique_ptr<qor::host::HostCore> host;

private:
    QTemporaryDir m_dir;
    QString m_connection;
    QString m_schema;
};
