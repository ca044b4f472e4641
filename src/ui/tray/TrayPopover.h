#pragma once

#include "core/models/EventType.h"
#include "ui/components/KeyedChildren.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class AppModel;
class BannerStack;
class CommandRegistry;
class NextMeetingCard;
class Presence;
class QGridLayout;
class QLabel;
class QPushButton;
class QScreen;
class QScrollArea;
class QToolButton;
class SignInPanel;
class TimelineList;

// The tray's small dashboard: date, next meeting, today, link cells, share,
// and a footer. Closing only hides it, so a sign-in under way keeps its code.
// It is never taller than the free height of its screen (today's list
// scrolls) and is as wide as its font needs.
class TrayPopover : public QWidget {
    Q_OBJECT
public:
    // Wayland refuses a popup without a parent: there it is a tool window
    // that hides when it loses the focus.
    TrayPopover(AppModel *model, CommandRegistry *commands, bool asPopup, QWidget *parent = nullptr);

    // Shows it beside the tray icon, or beside `pointer` where the tray tells
    // no icon geometry (an invalid `icon`), wholly inside that screen's free area.
    void showAt(const QRect &icon, const QPoint &pointer = QPoint());
    // Brings everything shown up to the model and the clock.
    void refresh();

    // The popover's own cells, in shown order.
    QList<QPushButton *> linkCells() const;

    // The width at the default font; a larger font widens it.
    static constexpr int baseWidth = 340;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeContent();
    QWidget *makeFooter();
    QPushButton *makeCell(const EventType &type);
    void updateCells();
    // Takes the width its font needs and the height its content needs at
    // that width, within its screen's free height, now rather than once shown.
    void fitToContent();
    int contentWidth();
    // Fits it again once the layouts have settled, while it shows.
    void scheduleFit();
    // The screen of the icon (or pointer) it was last shown for.
    QScreen *anchorScreen() const;
    // Moves it beside the icon (or pointer) it was last shown for.
    void place();

    AppModel *m_model;
    CommandRegistry *m_commands;
    bool m_asPopup;
    QRect m_icon;
    QPoint m_pointer;
    QLabel *m_date = nullptr;
    QPointer<SignInPanel> m_signIn;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_content = nullptr;
    BannerStack *m_banners = nullptr;
    NextMeetingCard *m_card = nullptr;
    QScrollArea *m_todayScroll = nullptr;
    TimelineList *m_timeline = nullptr;
    QLabel *m_noMeetings = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    KeyedChildren<QString, QPushButton> m_cells; // by event type id, two to a row
    QHash<QString, EventType> m_cellTypes;
    QLabel *m_caption = nullptr;
    Presence *m_captionShown = nullptr;
    bool m_fitQueued = false;
};
