#include "dataproxy/proxy_server.h"

#include <cstring>

// The factory the server registry looks up by name after loading this module.
extern "C" Q_DECL_EXPORT qor::AppServer *QorCreateServer(const char *progId)
{
    if (!progId || qstricmp(progId, "DataProxy.Proxy") != 0)
        return nullptr;
    return new qor::dataproxy::ProxyServer();
}
