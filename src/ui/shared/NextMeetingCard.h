#pragma once

#include "core/models/Booking.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class AppModel;
class QAction;
class QTimer;

// What comes next: type colour, countdown, who, when, and Join while there is a meeting link.
// Redraws itself every 30 seconds so the countdown stays current.
class NextMeetingCard : public QWidget {
    Q_OBJECT
public:
    NextMeetingCard(AppModel *model, const std::optional<Booking> &booking, bool compact = false,
                    QWidget *parent = nullptr);

    struct CountdownLine {
        QString text;
        bool happeningNow = false;
    };
    // "HAPPENING NOW" from the start on, else "NEXT · " and the short countdown, upper-cased.
    static CountdownLine countdownLine(const Booking &booking, const QDateTime &now);
    static QString titleLine(const QString &typeTitle, const QString &guest);
    // Wide weekday and start time, then the end time.
    static QString timeLine(const Booking &booking);

    bool isCompact() const { return m_compact; }
    // The moment the card last drew its content.
    QDateTime drawnAt() const { return m_drawnAt; }
    // 30 seconds; tests shorten it.
    void setRedrawInterval(int milliseconds);

    // Rebuilds the content for the current time.
    void redraw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    AppModel *m_model;
    std::optional<Booking> m_booking;
    bool m_compact;
    QTimer *m_timer;
    QWidget *m_content = nullptr;
    QAction *m_joinShortcut = nullptr;
    QDateTime m_drawnAt;
};
