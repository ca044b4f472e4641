#pragma once

#include "core/models/Booking.h"
#include "ui/bookings/BookingMenu.h"
#include "ui/components/KeyedChildren.h"

#include <QColor>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <array>

class AppModel;
class CommandRegistry;
class ElidedButton;
class ElidedLabel;
class Pill;
class QCheckBox;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TypeDot;
class WrappedText;

// Everything about one booking and what the host can do with it: the header,
// the facts card, answers and notes, and the actions for its state.
class BookingDetail : public QWidget {
    Q_OBJECT
public:
    // With `commands`, the Cancel button is the one the cancel key runs.
    BookingDetail(AppModel *model, const Booking &b, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    const Booking &booking() const { return m_booking; }
    // Shows `b` (the same booking, refreshed) at the model's current time;
    // updates in place only the parts that changed.
    void setBooking(const Booking &b);
    void refresh();
    // True while the cancel confirmation is open.
    bool confirmCancel() const { return !m_confirmation.isNull(); }

    // The start in the guest's zone ("tz"; the current zone when it names none),
    // then the zone's identifier in brackets with "_" read as spaces.
    static QString theirTime(const Booking &b, const QLocale &locale = QLocale());
    // "Mon, March 10, 9:00 AM – 9:30 AM" in the current locale and zone.
    static QString whenText(const Booking &b, const QLocale &locale = QLocale());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Shown {
        Booking booking;
        QString typeTitle;
        QString color;
        BookingMenu::DetailActions actions;
        // Cancel and No-show ask the service: only for the account in use, once known.
        bool canAct = false;
        QString status;
        QColor statusColor;
        QString booked;
        bool operator==(const Shown &) const = default;
    };
    Shown shownNow() const;
    void build();
    // Brings the widgets from m_shown to `shown`, touching only what differs.
    void apply(const Shown &shown, bool first);
    void fillAnswers(const QList<Answer> &answers);
    void openConfirmation();
    // Keeps the action buttons in one row: without their symbols when short
    // of room, stacked only when even that would not fit.
    void fitActions();
    void showActionIcons(bool shown, bool force = false);
    // Keeps the facts beside their titles while each reads in two lines there;
    // on a narrower pane (or a larger font) each goes under its title.
    void fitFacts();
    void placeFacts(bool stacked);
    // Keeps the no-show box's outline visible on a dark window.
    void tuneSwitch();
    // The Cancel red and the link blue for this window's palette.
    void tuneColors();

    AppModel *m_model;
    Booking m_booking;
    Shown m_shown;
    QScrollArea *m_scroll;
    QPointer<QMessageBox> m_confirmation;

    TypeDot *m_dot = nullptr;
    ElidedLabel *m_type = nullptr;
    WrappedText *m_name = nullptr;
    WrappedText *m_email = nullptr;
    Pill *m_pill = nullptr;
    QGridLayout *m_facts = nullptr;
    // Each fact's title (symbol and text) and value, by row.
    std::array<QWidget *, 4> m_factTitles{};
    std::array<QWidget *, 4> m_factValues{};
    bool m_factsStacked = false;
    // The guest's time as it reads, before it is kept from breaking badly.
    QString m_theirTimeText;
    ElidedLabel *m_when = nullptr;
    ElidedLabel *m_theirTime = nullptr;
    ElidedButton *m_meet = nullptr;
    ElidedLabel *m_booked = nullptr;
    QWidget *m_answersCard = nullptr;
    QVBoxLayout *m_answers = nullptr;
    // Kept by position: an edited answer leaves the others, and a selection in them, alone.
    KeyedChildren<qsizetype, QWidget> m_answerRows;
    QWidget *m_notesCard = nullptr;
    WrappedText *m_notes = nullptr;
    QBoxLayout *m_actions = nullptr;
    QPushButton *m_join = nullptr;
    QPushButton *m_reschedule = nullptr;
    QPushButton *m_cancel = nullptr;
    QCheckBox *m_noShow = nullptr;
    bool m_actionIcons = true;
    int m_usualSpacing = -1;
};
