/*
 * Defines the qor.data category; only warnings and above show by default.
 */
#include "data/data_log.h"

Q_LOGGING_CATEGORY(qorDataLog, "qor.data", QtWarningMsg)
