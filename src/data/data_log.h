#pragma once

#include <QLoggingCategory>

// Diagnostics of the framework's data layer that are not errors for the user: failures the layer
// deliberately carries on after. Enable with QT_LOGGING_RULES="qor.data.debug=true".
Q_DECLARE_LOGGING_CATEGORY(qorDataLog)
