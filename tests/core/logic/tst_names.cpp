/*
 * Data-driven checks of Names::firstName: it takes the first space-separated word of a name,
 * skipping leading and repeated spaces, and uses the fallback when there is no word.
 */
#include "core/logic/Names.h"

#include <QtTest>

class TestNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Ann Lee" << "" << "Ann";
        QTest::newRow("leading and double spaces") << "  Ann  Lee" << "" << "Ann";
        // A non-breaking space and a tab do not split, so the whole string comes back.
        QTest::newRow("only plain spaces split") << "Ann\u00A0Lee\tX" << "" << "Ann\u00A0Lee\tX";
        QTest::newRow("empty, empty fallback") << "" << "" << "";
        QTest::newRow("spaces, whole-name fallback") << "   " << "   " << "   ";
    }
    void firstName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(Names::firstName(name, fallback), expected);
    }
};

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
