#pragma once

#include "core/models/EventType.h"
#include "ui/components/KeyedChildren.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class AppModel;
class BannerView;
class CommandRegistry;
class NextMeetingCard;
class Presence;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class SignInPanel;
class TimelineList;

// The tray's small dashboard: date, next meeting, today, link cells, share,
// and a footer. Closing only hides it, so a sign-in under way keeps its code.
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

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeContent();
    QWidget *makeFooter();
    QPushButton *makeCell(const EventType &type);
    void updateCells();
    void updateBanner();
    // Takes the height its content needs at its width, now rather than once shown.
    void fitToContent();
    // Moves it beside the icon (or pointer) it was last shown for.
    void place();

    AppModel *m_model;
    CommandRegistry *m_commands;
    bool m_asPopup;
    QRect m_icon;
    QPoint m_pointer;
    QLabel *m_date = nullptr;
    QPointer<SignInPanel> m_signIn;
    QWidget *m_content = nullptr;
    QWidget *m_bannerBox = nullptr;
    BannerView *m_banner = nullptr;
    NextMeetingCard *m_card = nullptr;
    TimelineList *m_timeline = nullptr;
    QLabel *m_noMeetings = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    KeyedChildren<QString, QPushButton> m_cells; // by event type id, two to a row
    QHash<QString, EventType> m_cellTypes;
    QLabel *m_caption = nullptr;
    Presence *m_bannerShown = nullptr;
    Presence *m_captionShown = nullptr;
};
