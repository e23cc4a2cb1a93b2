#pragma once

#include <QLoggingCategory>

// Diagnostics of the host's core that are not errors for the user: failures the layer deliberately
// carries on after. Enable with QT_LOGGING_RULES="qor.hostcore.debug=true".
Q_DECLARE_LOGGING_CATEGORY(qorHostCoreLog)
