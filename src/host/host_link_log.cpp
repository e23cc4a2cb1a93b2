/*
 * Defines the qor.hostlink logging category, which shows warnings and above unless logging rules
 * say otherwise.
 */
#include "host/host_link_log.h"

Q_LOGGING_CATEGORY(qorHostLinkLog, "qor.hostlink", QtWarningMsg)
