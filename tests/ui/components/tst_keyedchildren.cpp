// Keyed child widgets: made once, updated in place, moved, removed later.
#include "ui/components/KeyedChildren.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Texts of the given labels in list order, used to compare children.widgets() with a key list.
QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (QLabel *label : labels)
        out << label->text();
    return out;
}

// The labels in the layout's own order, from `first` on.
QStringList laidOut(QBoxLayout *layout, int first)
{
    QStringList out;
    // Items that are not labels, such as the header button and the stretch, are skipped, as are
    // items before first.
    for (int i = first; i < layout->count(); ++i)
        if (auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget()))
            out << label->text();
    return out;
}

} // namespace

class TestKeyedChildren : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void syncsByKey_data()
    {
        // Each row syncs the keys in before, then those in after, on the same children; in the
        // repeated-key row only the first occurrence of a key counts.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("same") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("insert in the middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("remove first and last") << QStringList{"a", "b", "c", "d"} << QStringList{"b", "c"};
        QTest::newRow("reverse") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c", "b", "a"};
        QTest::newRow("move, add, drop") << QStringList{"a", "b", "c"} << QStringList{"c", "x", "a"};
        QTest::newRow("from nothing") << QStringList{} << QStringList{"a", "b"};
        QTest::newRow("to nothing") << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("repeated key") << QStringList{"a"} << QStringList{"b", "a", "b"};
    }
    void syncsByKey()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        layout->addWidget(new QPushButton(QStringLiteral("header"), &parent));
        layout->addStretch();
        // Children are placed from layout index 1, after the header button, and the checks below
        // require them to stay ahead of the trailing stretch.
        KeyedChildren<QString, QLabel> children(layout, 1);
        // Counts factory calls, so the second sync can be checked to create widgets only for keys
        // that were not there before.
        int made = 0;
        // When updated is given, every update call appends its key; it is null for the first sync,
        // so only the second sync is recorded.
        const auto sync = [&](const QStringList &keys, QStringList *updated = nullptr) {
            children.sync(
                keys,
                [&](qsizetype) {
                    ++made;
                    return new QLabel(&parent);
                },
                [&](QLabel *label, qsizetype i) {
                    label->setText(keys.at(i));
                    if (updated)
                        *updated << keys.at(i);
                });
        };
        // The parent is shown first so the visibility checks below apply to both removed and kept
        // labels.
        parent.show();
        sync(before);
        // A QPointer turns null when its label is deleted, which is how the test later tells
        // deleted labels from kept ones.
        QHash<QString, QPointer<QLabel>> old;
        for (QLabel *label : children.widgets())
            old.insert(label->text(), label);
        made = 0;
        QStringList updated;
        sync(after, &updated);

        // Expected order is after with duplicates dropped, keeping first occurrences: b, a, b
        // gives b, a.
        QStringList unique;
        for (const QString &key : after)
            if (!unique.contains(key))
                unique << key;
        QCOMPARE(texts(children.widgets()), unique);
        // The update step runs once per distinct key, new or reused, in the new order.
        QCOMPARE(updated, unique);
        QCOMPARE(laidOut(layout, 1).mid(0, unique.size()), unique);
        // The header stays first and the stretch last.
        QCOMPARE(qobject_cast<QPushButton *>(layout->itemAt(0)->widget())->text(), QStringLiteral("header"));
        QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
        int kept = 0;
        for (const QString &key : unique) {
            if (old.contains(key)) {
                // A key present before must map to the very same widget object, not a replacement.
                QCOMPARE(children.value(key), old.value(key).data());
                ++kept;
            }
        }
        // In the repeated-key row unique is b, a and only a was kept, so exactly one label is
        // made.
        QCOMPARE(made, unique.size() - kept);

        // What left is hidden at once and deleted on the next turn of the loop.
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (unique.contains(it.key()))
                continue;
            QVERIFY(it.value());
            QVERIFY(!it.value()->isVisible());
            QCOMPARE(layout->indexOf(it.value()), -1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            QCOMPARE(it.value().isNull(), !unique.contains(it.key()));
        for (QLabel *label : children.widgets())
            QTRY_VERIFY(label->isVisible());
    }

    // A child that removes itself from its own click is still alive when the click returns.
    void removingFromAChildsOwnSignal()
    {
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        KeyedChildren<int, QPushButton> children(layout);
        QList<int> keys{1, 2};
        const auto sync = [&] {
            children.sync(
                keys, [&](qsizetype) { return new QPushButton(&parent); },
                [&](QPushButton *button, qsizetype i) { button->setText(QString::number(keys.at(i))); });
        };
        sync();
        QPointer<QPushButton> first = children.value(1);
        bool aliveAfterSync = false;
        // The handler runs inside the button's own clicked signal and removes key 1 there.
        QObject::connect(first, &QPushButton::clicked, &parent, [&] {
            keys = {2};
            sync();
            // The removed button must still exist with its text when sync returns inside its own
            // signal.
            aliveAfterSync = first && first->text() == QStringLiteral("1");
        });
        parent.show();
        first->click();
        QVERIFY(aliveAfterSync);
        // Deletion comes once the event loop runs; QTRY_VERIFY spins the loop until the pointer
        // clears.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(children.size(), 1);
    }

    // With a leave step, a removed child stays where it was until its owner
    // deletes it; the others keep their places around it.
    void leavingChildrenStayInPlaceUntilDeleted()
    {
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        layout->addWidget(new QLabel(QStringLiteral("header"), &parent));
        KeyedChildren<QString, QLabel> children(layout, 1);
        QList<QLabel *> left;
        // The leave callback receives each removed label, and the test deletes them itself later.
        children.setLeave([&](QLabel *label) { left.append(label); });
        QStringList keys;
        const auto sync = [&] {
            children.sync(
                keys, [&](qsizetype) { return new QLabel(&parent); },
                [&](QLabel *label, qsizetype i) { label->setText(keys.at(i)); });
        };
        keys = {"a", "b", "c"};
        sync();
        parent.show();
        QPointer<QLabel> b = children.value("b");
        keys = {"a", "c", "d"};
        // b leaves but stays between a and c, still visible, and the new d is appended after c.
        sync();
        QCOMPARE(left, (QList<QLabel *>{b.data()}));
        QVERIFY(b && b->isVisible());
        QCOMPARE(laidOut(layout, 0), (QStringList{"header", "a", "b", "c", "d"}));
        keys = {"c", "d"};
        // a leaves too, so left now holds b and a, and the layout is unchanged.
        sync();
        QCOMPARE(laidOut(layout, 0), (QStringList{"header", "a", "b", "c", "d"}));
        keys = {"x", "c", "d"};
        // x is new and goes just before c, after the leaving a and b, so it does not displace
        // them.
        sync();
        QCOMPARE(texts(children.widgets()), (QStringList{"x", "c", "d"}));
        QCOMPARE(laidOut(layout, 0), (QStringList{"header", "a", "b", "x", "c", "d"}));

        // Deleting the leaving labels removes them from the layout at once, closing their gaps.
        qDeleteAll(left);
        QCOMPARE(laidOut(layout, 0), (QStringList{"header", "x", "c", "d"}));
        keys = {"d", "x"};
        // c now leaves and stays at the end, while d moves ahead of x.
        sync();
        QCOMPARE(laidOut(layout, 0), (QStringList{"header", "d", "x", "c"}));
    }

    // Two to a row, in reading order; a removal closes the gap.
    void gridPlacesRowByRow()
    {
        QWidget parent;
        auto *grid = new QGridLayout(&parent);
        // With a grid the second argument gives two columns per row, as the cell checks below
        // expect.
        KeyedChildren<QString, QLabel> children(grid, 2);
        QStringList keys{"a", "b", "c"};
        const auto sync = [&] {
            children.sync(
                keys, [&](qsizetype) { return new QLabel(&parent); },
                [&](QLabel *label, qsizetype i) { label->setText(keys.at(i)); });
        };
        // Returns the key's grid cell as (column, row).
        const auto cell = [&](const QString &key) {
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(children.value(key)), &row, &column, &rows, &columns);
            return QPoint(column, row);
        };
        sync();
        // a and b fill row 0, so c wraps to column 0 of row 1.
        QCOMPARE(cell("c"), QPoint(0, 1));
        keys = {"c", "b"};
        // No leave step is set, so a is dropped at once; c and b fill the first row in key order,
        // and the grid keeps only two items.
        sync();
        QCOMPARE(cell("c"), QPoint(0, 0));
        QCOMPARE(cell("b"), QPoint(1, 0));
        QCOMPARE(grid->count(), 2);
    }
};

// Widgets need a full QApplication, which QTEST_MAIN provides.
QTEST_MAIN(TestKeyedChildren)
#include "tst_keyedchildren.moc"
