#pragma once

#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// Moving through a window with Tab, as a keyboard user does.
namespace TabTravel {

// The widgets that Tab visits in `window`, in order, once round, starting
// from what has focus (or the window's first stop). The window must be active.
inline QList<QWidget *> round(QWidget *window, int limit = 300)
{
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
        QTest::keyClick(window, Qt::Key_Tab);
    QList<QWidget *> visited;
    QWidget *first = QApplication::focusWidget();
    if (!first)
        return visited;
    visited.append(first);
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first || visited.contains(now))
            break;
        visited.append(now);
    }
    return visited;
}

// Object names, for readable comparisons; an unnamed widget shows its class.
inline QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return out;
}

// What a stop is missing: a name for screen readers, or a place to show
// focus (a scroll area or a bare panel shows none). Empty when it has both.
inline QString fault(QWidget *w)
{
    const bool editor = qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w) ||
                        qobject_cast<QPlainTextEdit *>(w);
    if (!editor && qobject_cast<QAbstractScrollArea *>(w))
        return QStringLiteral("a scroll area takes focus");
    if (QString::fromLatin1(w->metaObject()->className()) == QLatin1String("QWidget"))
        return QStringLiteral("a bare panel takes focus");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
        return QStringLiteral("no accessible name");
    return {};
}

// Every stop of `stops` with what it lacks; empty when none lacks anything.
inline QStringList faults(const QList<QWidget *> &stops)
{
    QStringList out;
    for (QWidget *w : stops) {
        const QString lack = fault(w);
        if (!lack.isEmpty())
            out.append(names({w}).first() + QStringLiteral(": ") + lack);
    }
    return out;
}

} // namespace TabTravel
