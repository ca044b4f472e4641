#pragma once

#include "app/BannerState.h"
#include "ui/components/KeyedChildren.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class BannerView;
class CommandRegistry;

// The failures and notices that stand, one banner each, top first. Each
// slides in and out and is updated in place while it stays, so the keyboard
// on it stays too; the keyboard on a banner that goes moves on to the next
// stop, never out of the keyboard's root.
class BannerStack : public QWidget {
    Q_OBJECT
public:
    // With `commands`, the retry key runs the top banner's Retry. `margins`
    // surround each banner, so a banner slides with its own space.
    BannerStack(CommandRegistry *commands, const QMargins &margins, QWidget *parent = nullptr);

    void setEntries(const QList<BannerState::Entry> &entries);
    // The banners shown, top first; not those on their way out.
    QList<BannerView *> views() const;
    QList<QString> keys() const { return m_boxes.keys(); }
    // Where the keyboard goes from a banner that goes: the next stop inside
    // `root`, round at its end (the window when none is set).
    void setKeyboardRoot(QWidget *root) { m_keyboardRoot = root; }

Q_SIGNALS:
    void retryRequested(const QString &key);
    void dismissRequested(const QString &key);
    // The host lets the kept settings edit go.
    void discardRequested();
    void signInRequested();

private:
    QWidget *makeBox(const BannerState::Entry &entry);
    void leave(QWidget *box);
    static BannerView *viewOf(const QWidget *box);

    CommandRegistry *m_commands;
    QMargins m_margins;
    QPointer<QWidget> m_keyboardRoot;
    KeyedChildren<QString, QWidget> m_boxes;
    // The banner whose Retry the retry key runs.
    QPointer<BannerView> m_keyHolder;
};
