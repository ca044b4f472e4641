#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Saves a picture of `widget` as <name>.png in $BRINDARO_SHOTS, after
// `settleMs` for layouts and transitions; nothing when the variable is unset,
// so tests stay quick by default.
inline void saveScreenshot(QWidget *widget, const QString &name, int settleMs = 300)
{
    const QByteArray dir = qgetenv("BRINDARO_SHOTS");
    if (dir.isEmpty())
        return;
    if (settleMs > 0)
        QTest::qWait(settleMs);
    widget->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}
