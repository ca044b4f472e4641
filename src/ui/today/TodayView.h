#pragma once

#include "core/models/Booking.h"
#include "core/models/Poll.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QWidget>

class AppModel;
class QTimer;
class QVBoxLayout;

// The today page: next meeting, three figure tiles, today's timeline and the calendar prompt.
class TodayView : public QWidget {
    Q_OBJECT
public:
    explicit TodayView(AppModel *model, QWidget *parent = nullptr);

    struct Figures {
        qsizetype today = 0;
        qsizetype thisWeek = 0;
        qsizetype openPolls = 0;
    };
    // "This week" counts upcoming bookings that start in the same week as now, by the locale's first weekday.
    static Figures figures(const QList<Booking> &today, const QList<Booking> &upcoming, const QList<Poll> &polls,
                           const QDateTime &now, const QLocale &locale = QLocale(),
                           const QTimeZone &zone = QTimeZone::systemTimeZone());
    static bool sameWeek(const QDateTime &a, const QDateTime &b, const QLocale &locale, const QTimeZone &zone);
    // Shown while the calendar is not connected and an account is known.
    static bool showsCalendarPrompt(bool googleConnected, bool hasAccount);

    // Rebuilds the page from the model at once.
    void rebuild();

private:
    QWidget *makeTimelineCard(const QList<Booking> &today);
    QWidget *makeCalendarPrompt();

    AppModel *m_model;
    QVBoxLayout *m_column;
    QTimer *m_pending;
};
