/*
 * Logs each start-up phase name under brindaro.startup, as debug output that is hidden by default.
 */
#include "app/services/StartupPhases.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcStartup, "brindaro.startup", QtWarningMsg)
}

void StartupPhases::mark(const char *phase)
{
    qCDebug(lcStartup, "phase: %s", phase);
}
