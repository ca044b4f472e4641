// The shared list diff: key sequences in, the fewest row signals out, under a model tester.
#include "ui/components/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Rows are "key" or "key=value": the key keeps a row, the value is its content.
class Strings : public KeyedListModel {
public:
    using KeyedListModel::KeyedListModel;

    void set(const QStringList &rows, int maxRuns = 0)
    {
        // The key is the text before the first '=', or the whole row when there is none, so "b"
        // and "b=2" share key b. Rows count as equal only when their whole text matches, so that
        // pair stays one row whose content changed. maxRuns is handed on unchanged; the tests here
        // pass 0, 3 or 8.
        applyRows(
            m_rows, rows, [](const QString &row) { return row.section(u'=', 0, 0); },
            [](const QString &a, const QString &b) { return a == b; }, maxRuns);
    }
    const QStringList &rows() const { return m_rows; }

    // A flat list: any valid parent has no children, which the model tester checks.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // IndexIsValid turns away invalid indexes and rows outside m_rows, so at() below is only
        // reached with a row in range.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        return m_rows.at(index.row());
    }

private:
    // Handed to applyRows by reference in set(); the tests compare it with the wanted list after
    // set().
    QStringList m_rows;
};

QStringList split(const QString &text)
{
    // SkipEmptyParts turns "" into an empty list, which the "from empty" and "to empty" rows need.
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class TestKeyedListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the keys before and after, and how many rowsRemoved, rowsMoved, rowsInserted
    // and dataChanged signals are allowed. In "all at once", a b c d e becomes e=2 a x c. b and d
    // are not adjacent, so that is two removals. e goes in front of a, one move. x comes in, one
    // insert. e's content changes, one change. Repeated keys count as separate rows, so a b to a b
    // a is one insert.
    void fewestSignals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("changes");
        QTest::newRow("nothing new") << "a b c" << "a b c" << 0 << 0 << 0 << 0;
        QTest::newRow("from empty") << "" << "a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("to empty") << "a b c" << "" << 1 << 0 << 0 << 0;
        QTest::newRow("insert a run") << "a d" << "a b c d" << 0 << 0 << 1 << 0;
        QTest::newRow("two inserts") << "b d" << "a b c d e" << 0 << 0 << 3 << 0;
        QTest::newRow("remove a run") << "a b c d" << "a d" << 1 << 0 << 0 << 0;
        QTest::newRow("two removals") << "a b c d e" << "b d" << 3 << 0 << 0 << 0;
        QTest::newRow("last to first") << "a b c d" << "d a b c" << 0 << 1 << 0 << 0;
        QTest::newRow("first to last") << "a b c d" << "b c d a" << 0 << 1 << 0 << 0;
        QTest::newRow("swap") << "a b" << "b a" << 0 << 1 << 0 << 0;
        QTest::newRow("a block moves") << "a b c d e" << "d e a b c" << 0 << 1 << 0 << 0;
        QTest::newRow("reverse") << "a b c d" << "d c b a" << 0 << 3 << 0 << 0;
        QTest::newRow("changed rows, one run") << "a b c d" << "a b=2 c=2 d" << 0 << 0 << 0 << 1;
        QTest::newRow("changed rows, two runs") << "a b c d" << "a=2 b c d=2" << 0 << 0 << 0 << 2;
        QTest::newRow("all at once") << "a b c d e" << "e=2 a x c" << 2 << 1 << 1 << 1;
        QTest::newRow("repeated key") << "a a b" << "a b a" << 0 << 1 << 0 << 0;
        QTest::newRow("a repeat more") << "a b" << "a b a" << 0 << 0 << 1 << 0;
    }
    void fewestSignals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, inserts);
        QFETCH(int, changes);
        Strings model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first set() runs before the spies exist, so only the change from `from` to `to` is
        // counted.
        model.set(split(from));
        QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.set(split(to));
        QCOMPARE(model.rows(), split(to));
        QCOMPARE(removed.size(), removes);
        QCOMPARE(moved.size(), moves);
        QCOMPARE(inserted.size(), inserts);
        QCOMPARE(changed.size(), changes);
        // No reset is allowed: every change must arrive as row signals, and the tester checks each
        // one against the rows it reports.
        QCOMPARE(reset.size(), 0);
    }

    // A row that stays, moves or changes keeps what points at it.
    void heldRowsFollowTheirKey()
    {
        Strings model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.set(split("a b c d e"));
        // In a b c d e, row 4 is e, row 1 is b and row 2 is c.
        const QPersistentModelIndex moved = model.index(4);
        const QPersistentModelIndex changed = model.index(1);
        const QPersistentModelIndex gone = model.index(2);
        // e moves to the front, b keeps its key with new content and c is dropped; the persistent
        // indexes must follow each of these.
        model.set(split("e a b=2 d"));
        QCOMPARE(moved.row(), 0);
        QCOMPARE(changed.data().toString(), QStringLiteral("b=2"));
        QVERIFY(!gone.isValid());
    }

    // Past the limit of separate steps, held rows stay and the rest comes in large runs.
    void manyRunsKeepOnlyHeldRows()
    {
        Strings model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList all;
        // Keys 0 to 299. Keeping every third leaves 100 rows and drops 200 in 100 separate runs of
        // two, far above the limit of 8.
        for (int i = 0; i < 300; ++i)
            all << QString::number(i);
        model.set(all, 8);
        // 150 is a multiple of 3, so its row survives into `third`.
        const QPersistentModelIndex held = model.index(150);
        QStringList third;
        for (int i = 0; i < all.size(); i += 3)
            third << all[i];
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.set(third, 8);
        QCOMPARE(model.rows(), third);
        // With maxRuns 8 the whole change must come in at most four removal and insertion signals,
        // yet the held row must still show 150.
        QVERIFY(removed.size() + inserted.size() <= 4);
        QCOMPARE(held.data().toString(), QStringLiteral("150"));
    }

    // Any sequence of lists ends with exactly the wanted rows.
    void randomSequences()
    {
        Strings model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A fixed seed gives the same 300 lists on every run.
        QRandomGenerator rng(11);
        for (int round = 0; round < 300; ++round) {
            QStringList rows;
            const int count = rng.bounded(12);
            for (int i = 0; i < count; ++i)
                rows << QStringLiteral("%1=%2").arg(rng.bounded(9)).arg(rng.bounded(2));
            // Odd rounds use a limit of 3 and even rounds 0, so both are mixed within one sequence
            // of lists.
            model.set(rows, round % 2 ? 3 : 0);
            QCOMPARE(model.rows(), rows);
        }
    }
};

QTEST_MAIN(TestKeyedListModel)
#include "tst_keyedlistmodel.moc"
