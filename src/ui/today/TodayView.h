#pragma once

#include "ui/components/ViewRefresh.h"

#include "core/models/Booking.h"
#include "core/models/Poll.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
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
class QTimer;

// The today page: next meeting, three figure tiles, today's timeline and the calendar prompt.
// Built once; a model change or the minute tick updates only what differs.
class TodayView : public QWidget {
    Q_OBJECT
public:
    // `commands` may be null (the card's Join then calls the model itself).
    explicit TodayView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    struct Figures {
        qsizetype today = 0;
        qsizetype thisWeek = 0;
        qsizetype openPolls = 0;
        bool operator==(const Figures &) const = default;
    };
    // "This week" counts upcoming bookings that start in the same week as now, by the locale's first weekday.
    static Figures figures(const QList<Booking> &today, const QList<Booking> &upcoming, const QList<Poll> &polls,
                           const QDateTime &now, const QLocale &locale = QLocale(),
                           const QTimeZone &zone = QTimeZone::systemTimeZone());
    static bool sameWeek(const QDateTime &a, const QDateTime &b, const QLocale &locale, const QTimeZone &zone);
    // Shown while the calendar is not connected and an account is known.
    static bool showsCalendarPrompt(bool googleConnected, bool hasAccount);

    // Everything the page shows apart from the card's and the timeline's own clock.
    struct Content {
        bool loaded = false;
        std::optional<Booking> next;
        Figures figures;
        QList<Booking> today;
        bool prompt = false;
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
};

// What the today page shows at `now`.
TodayView::Content todayContent(const AppModel &model, const QDateTime &now);
