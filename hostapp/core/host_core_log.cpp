/*
 * Defines the qor.hostcore category; messages below warning stay off unless enabled.
 */
#include "hostapp/core/host_core_log.h"

Q_LOGGING_CATEGORY(qorHostCoreLog, "qor.hostcore", QtWarningMsg)
