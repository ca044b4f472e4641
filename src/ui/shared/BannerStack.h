#pragma once

#include "app/BannerState.h"
#include "ui/components/KeyedChildren.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class BannerView;
class CommandRegistry;
class QScrollArea;

// The failures and notices that stand, one banner each, top first. Each
// slides in and out and is updated in place while it stays, so the keyboard
// on it stays too; the keyboard on a banner that goes moves on to the next
// stop, never out of the keyboard's root.
//
// Each banner keeps the height its text needs. The stack takes at most a
// share of the widget it stands in, and never what the parts beside it need
// at least (the page below keeps its least height); past that it scrolls.
// A banner that takes the keyboard, or comes, is scrolled into view.
class BannerStack : public QWidget {
    Q_OBJECT
public:
    // With `commands`, the retry key runs the first banner's Retry that has one. `margins`
    // surround each banner, so a banner slides with its own space.
    BannerStack(CommandRegistry *commands, const QMargins &margins, QWidget *parent = nullptr);

    void setEntries(const QList<BannerState::Entry> &entries);
    // The banners shown, top first; not those on their way out.
    QList<BannerView *> views() const;
    QList<QString> keys() const { return m_boxes.keys(); }
    // Where the keyboard goes from a banner that goes: the next stop inside
    // `root`, round at its end (the window when none is set).
    void setKeyboardRoot(QWidget *root) { m_keyboardRoot = root; }
    // The most height it takes, in place of its share of the parent's: for
    // a parent whose height follows its content. None gives the share back.
    void setRoom(std::optional<int> room);
    // The height its banners take whole at `width`, however little room it has.
    int wholeHeight(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void retryRequested(const QString &key);
    void dismissRequested(const QString &key);
    // The host lets the kept settings edit go.
    void discardRequested();
    void signInRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeBox(const BannerState::Entry &entry);
    void leave(QWidget *box);
    static BannerView *viewOf(const QWidget *box);
    void watchParent();
    // The height the stack may take at `width`, whatever its banners need.
    int room(int width) const;
    void showFocused(QWidget *focused);
    // News shows when it comes: scrolls `box`, just made, into view.
    void showOnceIn(QWidget *box);

    CommandRegistry *m_commands;
    QMargins m_margins;
    QScrollArea *m_scroll;
    // The banners' own column inside the scroll area.
    QWidget *m_list;
    QPointer<QWidget> m_keyboardRoot;
    // Its height sets how much the stack may take.
    QPointer<QWidget> m_parent;
    std::optional<int> m_room;
    KeyedChildren<QString, QWidget> m_boxes;
    // The banner whose Retry the retry key runs: the first that offers one.
    QPointer<BannerView> m_keyHolder;
};
