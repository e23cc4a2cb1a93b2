/*
 * Defines the forms logging category "qor.forms", which reports warnings and above by default.
 */
#include "forms/forms_log.h"

Q_LOGGING_CATEGORY(qorFormsLog, "qor.forms", QtWarningMsg)
