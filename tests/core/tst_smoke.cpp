/*
 * Checks only that BuildInfo::version reads 2.0, running without a GUI.
 */
#include <QtTest>
#include "BuildInfo.h"
class TestSmoke : public QObject { Q_OBJECT private Q_SLOTS: void version() { QCOMPARE(QString(BuildInfo::version), QString("2.0")); } };
QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
