#pragma once

#include <QLocale>
#include <QStandardPaths>

#include <ctime>

namespace TestEnvironment {
// The same time zone, language and folders on every machine, so texts and
// dates compare equal and no test writes into the real home folder.
inline void fix()
{
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
}
} // namespace TestEnvironment
