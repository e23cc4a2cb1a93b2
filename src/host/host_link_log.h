#pragma once

#include <QLoggingCategory>

// Diagnostics of the plug-in's side of the host link that are not errors for the user: failures the
// layer deliberately carries on after. Enable with QT_LOGGING_RULES="qor.hostlink.debug=true".
Q_DECLARE_LOGGING_CATEGORY(qorHostLinkLog)
