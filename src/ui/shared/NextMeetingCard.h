#pragma once

#include "core/models/Booking.h"
#include "ui/shared/SharedViewsLogic.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

#include <optional>

class AppModel;
class CommandRegistry;
class ElidedLabel;
class QLabel;
class QPushButton;
class QTimer;

// What comes next: type colour, countdown, who, when, and Join while there is a meeting link.
// Re-evaluated every 30 seconds so the countdown stays current (with the
// minute tick, only the re-evaluations that would show something new wake the
// process); each redraw changes only the texts that differ, so focus on Join
// survives it.
class NextMeetingCard : public QWidget {
    Q_OBJECT
public:
    // With `commands`, Join shows the shared join-next command (its one key); without, it calls the model.
    NextMeetingCard(AppModel *model, CommandRegistry *commands, const std::optional<Booking> &booking,
                    bool compact = false, QWidget *parent = nullptr);

    // Wide weekday and start time, then the end time.
    static QString timeLine(const Booking &booking);

    // Everything the card shows; equal contents draw the same.
    struct Content {
        bool hasBooking = false;
        SharedViewsLogic::CountdownLine countdown;
        QString title;
        QString time;
        QColor bar;
        bool showJoin = false;
        QString joinName;
        bool operator==(const Content &) const = default;
    };

    bool isCompact() const { return m_compact; }
    std::optional<Booking> booking() const { return m_booking; }
    void setBooking(const std::optional<Booking> &booking);
    // The moment the card last drew its content.
    QDateTime drawnAt() const { return m_drawnAt; }
    // 30 seconds; tests shorten it.
    void setRedrawInterval(int milliseconds);

    // Brings the content up to the current time.
    void redraw();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void display(const Content &content);
    // Arms the timer for the next redraw that can show something new.
    void planRedraw(const Content &content);

    AppModel *m_model;
    std::optional<Booking> m_booking;
    bool m_compact;
    QTimer *m_timer;
    int m_interval = 30'000;
    QDateTime m_drawnAt;
    std::optional<Content> m_shown;

    QWidget *m_bar;
    QWidget *m_texts;
    QLabel *m_countdown;
    ElidedLabel *m_title;
    QLabel *m_time;
    QLabel *m_emptySymbol;
    QWidget *m_emptyTexts;
    QPushButton *m_join;
};

// What the card shows for `booking` at `now`.
NextMeetingCard::Content nextMeetingContent(const AppModel &model, const std::optional<Booking> &booking,
                                            const QDateTime &now);
