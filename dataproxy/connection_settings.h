#pragma once

#include "dataproxy/server_sql.h"
#include "sqlcore/connection_settings.h"

#include <QString>

namespace qor::dataproxy
{

// The shared connection-string parser, refusing with EServerError as the server's callers
// expect. Everything else is the shared settings.
struct ConnectionSettings : sql::ConnectionSettings {
    static ConnectionSettings parse(const QString &connectionString)
    {
        return asServerError(
            [&] { return ConnectionSettings{sql::ConnectionSettings::parse(connectionString)}; });
    }
};

} // namespace qor::dataproxy
