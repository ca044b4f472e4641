#pragma once

#include <QLocale>

#include <ctime>

namespace TestEnvironment {
// The same time zone and language on every machine, so texts and dates
// compare equal.
inline void fix()
{
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
} // namespace TestEnvironment
