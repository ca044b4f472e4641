#pragma once

#include "core/models/Booking.h"
#include "ui/components/ViewRefresh.h"
#include "ui/today/TodayLogic.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class AppModel;
class Card;
class CommandRegistry;
class EmptyState;
class NextMeetingCard;
class SkeletonList;
class StatTile;
class TimelineList;
class QPushButton;
class QTimer;

// The today page: next meeting, three figure tiles, today's timeline and the calendar prompt.
// Built once; a model change or the minute tick updates only what differs.
class TodayView : public QWidget {
    Q_OBJECT
public:
    // `commands` may be null (the card's Join then calls the model itself).
    explicit TodayView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    // Everything the page shows apart from the card's and the timeline's own clock.
    struct Content {
        bool loaded = false;
        std::optional<Booking> next;
        TodayLogic::Figures figures;
        QList<Booking> today;
        bool prompt = false;
        // The account in use is known: its calendar may be connected.
        bool canConnect = false;
        bool operator==(const Content &) const = default;
    };

    // Brings the page up to the model and the current time.
    void refresh();

private:
    void display(const Content &content);

    AppModel *m_model;
    ViewRefresh *m_pending;
    std::optional<Content> m_shown;

    SkeletonList *m_placeholder;
    NextMeetingCard *m_card;
    QWidget *m_tiles;
    StatTile *m_tileToday;
    StatTile *m_tileWeek;
    StatTile *m_tilePolls;
    Card *m_timelineCard;
    EmptyState *m_timelineEmpty;
    TimelineList *m_timeline;
    Card *m_prompt;
    QPushButton *m_connect;
};

// What the today page shows at `now`.
TodayView::Content todayContent(const AppModel &model, const QDateTime &now);
