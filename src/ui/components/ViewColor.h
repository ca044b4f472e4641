#pragma once

#include <QColor>
#include <QString>

// The on-screen colour of an event type's hex colour text; never fails
// (an unreadable text gives the fallback blue).
QColor viewColor(const QString &hex);
