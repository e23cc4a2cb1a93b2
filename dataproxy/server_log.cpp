/*
 * Defines the server's logging category, enabling warnings and above by default.
 */
#include "dataproxy/server_log.h"

Q_LOGGING_CATEGORY(qorServerLog, "qor.dataproxy", QtWarningMsg)
