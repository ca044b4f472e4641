/*
 * Builds the calendar pane on a SettingsForm: a Google connection row, a loading placeholder, one
 * busy checkbox per calendar, and a booking section with a target picker and a Meet switch. Each
 * connected AppModel signal reruns showModel, which asks SettingsLogic what to show from the
 * snapshot and the draft settings, and sets widgets only where they differ. Changes a person makes
 * go back through AppModel::editSettings or connectGoogle. Updates made by code block signals so
 * that showing the settings never writes them back. showCalendars keeps one checkbox per calendar
 * id through KeyedChildren and puts the Tab order back in on-screen order.
 */
#include "ui/settings/CalendarSettings.h"

#include "app/AppModel.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/ServiceText.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/Style.h"
#include "ui/components/WheelGuard.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsLogic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CalendarSettings::CalendarSettings(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("calendarSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(QStringLiteral("calendarForm"), this);
    layout->addWidget(m_form);

    // The section's card is the parent widget for every control in it.
    QVBoxLayout *rows = m_form->addSection(QStringLiteral("googleSection"), QStringLiteral("Google Calendar"));
    QWidget *card = rows->parentWidget();
    auto *statusRow = new QHBoxLayout;
    m_dot = new QLabel(card);
    m_dot->setObjectName(QStringLiteral("connectionDot"));
    // With the 4px radius set in showModel, the fixed 8 by 8 size makes the dot a circle.
    m_dot->setFixedSize(8, 8);
    Decorative::mark(m_dot);
    m_status = new QLabel(card);
    m_status->setObjectName(QStringLiteral("connectionText"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_connect = new QPushButton(card);
    m_connect->setObjectName(QStringLiteral("connectGoogle"));
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->connectGoogle();
    });
    statusRow->addWidget(m_dot);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_connect);
    rows->addLayout(statusRow);
    m_error = SettingsForm::caption(QStringLiteral("connectionError"), QString(), Style::red(), card);
    rows->addWidget(m_error);

    // Where the calendar choices come once the settings of the account in use are read.
    m_placeholder = new SkeletonList(3, m_form->widget());
    m_placeholder->setObjectName(QStringLiteral("calendarPlaceholder"));
    m_form->column()->insertWidget(m_form->column()->count() - 1, m_placeholder);

    m_busyRows =
        m_form->addSection(QStringLiteral("busySection"), QStringLiteral("Check these calendars for conflicts"));
    // m_busy places its checkboxes into the busy section's rows.
    m_busy = KeyedChildren<QString, QCheckBox>(m_busyRows);

    QVBoxLayout *booking = m_form->addSection(QStringLiteral("newBookingsSection"), QStringLiteral("New bookings"));
    card = booking->parentWidget();
    m_addTo = new QComboBox(card);
    m_addTo->setObjectName(QStringLiteral("addToPicker"));
    m_addTo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    WheelGuard::install(m_addTo);
    // Only a person's pick writes; a stored key that matches no choice stays as it is.
    connect(m_addTo, &QComboBox::activated, this, [this](int index) {
        const QString key = m_addTo->itemData(index).toString();
        if (m_model && !key.isEmpty())
            m_model->editSettings([key](HostSettings &s) { s.bookingCalendarID = key; });
    });
    booking->addLayout(SettingsForm::valueRow(QStringLiteral("Add to"), m_addTo));
    m_meet = new QCheckBox(QStringLiteral("Add Google Meet links (when the event type uses Meet)"), card);
    m_meet->setObjectName(QStringLiteral("meetSwitch"));
    // toggled also fires on a setChecked call from code, which is why showModel blocks this box's
    // signals before calling it.
    connect(m_meet, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->editSettings([on](HostSettings &s) { s.addMeet = on; });
    });
    booking->addWidget(m_meet);

    // Six signals each rerun the whole showModel.
    connect(model, &AppModel::snapshotChanged, this, &CalendarSettings::showModel);
    connect(model, &AppModel::draftSettingsChanged, this, &CalendarSettings::showModel);
    connect(model, &AppModel::firstLoadDoneChanged, this, &CalendarSettings::showModel);
    connect(model, &AppModel::needsSignInChanged, this, &CalendarSettings::showModel);
    connect(model, &AppModel::accountLoadingChanged, this, &CalendarSettings::showModel);
    connect(model, &AppModel::canActChanged, this, &CalendarSettings::showModel);
    showModel();
}

void CalendarSettings::showModel()
{
    if (!m_model)
        return;
    const std::optional<GoogleStatus> &status = m_model->snapshot().google;
    const SettingsLogic::ConnectionRow row = SettingsLogic::connectionRow(
        m_model->accountLoading(), m_model->canAct(), m_model->googleConnected(), status);
    if (m_status->text() != row.text)
        m_status->setText(row.text);
    // Connected maps to green, not connected to orange, and any other dot to gray.
    const QColor dot = row.dot == SettingsLogic::ConnectionRow::Dot::connected      ? Style::green()
                       : row.dot == SettingsLogic::ConnectionRow::Dot::notConnected ? Style::orange()
                                                                                    : Style::gray();
    const QString dotStyle = QStringLiteral("background: %1; border-radius: 4px;").arg(dot.name());
    // The style sheet is replaced only when the colour changes, which avoids restyling on every
    // refresh.
    if (m_dot->styleSheet() != dotStyle)
        m_dot->setStyleSheet(dotStyle);
    if (m_connect->text() != row.button)
        m_connect->setText(row.button);
    m_connect->setEnabled(row.buttonEnabled);
    if (m_error->text() != row.error.value_or(QString()))
        m_error->setText(row.error.value_or(QString()));
    m_error->setVisible(row.error.has_value());

    const std::optional<HostSettings> &draft = m_model->draftSettings();
    // The placeholder shows only while no draft exists and settings are loading; once a draft
    // arrives it hides even if loading goes on.
    m_placeholder->setVisible(!draft && m_model->settingsLoading());
    // The code below dereferences status, its calendars and the draft, so it relies on
    // showsCalendarChoices returning true only when all three hold values. When it returns false,
    // the hidden controls keep what they last showed.
    const bool choices = SettingsLogic::showsCalendarChoices(status, draft);
    m_form->section(QStringLiteral("busySection"))->setVisible(choices);
    m_form->section(QStringLiteral("newBookingsSection"))->setVisible(choices);
    if (!choices)
        return;

    const QList<CalendarItem> &calendars = *status->calendars;
    showCalendars(calendars, draft->busyCalendarIDs);

    const QList<SettingsLogic::Choice> offered = SettingsLogic::bookingChoices(calendars);
    {
        const QSignalBlocker blocker(m_addTo);
        // The pairs are compared by key and by title. Any difference, such as one calendar
        // renamed, rebuilds the whole list; an identical list is left alone.
        bool same = m_addTo->count() == offered.size();
        for (int i = 0; same && i < m_addTo->count(); ++i)
            same = m_addTo->itemData(i).toString() == offered[i].key && m_addTo->itemText(i) == offered[i].title;
        if (!same) {
            m_addTo->clear();
            for (const SettingsLogic::Choice &choice : offered)
                m_addTo->addItem(choice.title, choice.key);
        }
        // The current choice is set on every pass, rebuilt or not, inside the blocker.
        m_addTo->setCurrentIndex(SettingsLogic::choiceIndex(offered, draft->bookingCalendarID));
    }
    // The blocker stops toggled from sending the draft's own value back through editSettings.
    const QSignalBlocker blocker(m_meet);
    m_meet->setChecked(draft->addMeet);
}

void CalendarSettings::showCalendars(const QList<CalendarItem> &calendars, const QStringList &busy)
{
    QWidget *card = m_busyRows->parentWidget();
    // The ids in calendar order are the keys that KeyedChildren matches existing checkboxes
    // against.
    QList<QString> ids;
    for (const CalendarItem &calendar : calendars)
        ids.append(calendar.id);
    // The first callback creates a box for an id that has none; the second updates every box by
    // its index into calendars.
    m_busy.sync(
        ids,
        [this, card, &calendars](qsizetype i) {
            auto *box = new QCheckBox(card);
            box->setObjectName(QStringLiteral("busy:") + calendars.at(i).id);
            // Only the id is captured. The current item is looked up in m_calendars when the box
            // is toggled, so the edit uses the latest calendar data, and an id no longer listed
            // writes nothing.
            connect(box, &QCheckBox::toggled, this, [this, id = calendars.at(i).id](bool on) {
                if (!m_model)
                    return;
                for (const CalendarItem &c : std::as_const(m_calendars)) {
                    if (c.id == id) {
                        m_model->editSettings(
                            [c, on](HostSettings &s) { s.busyCalendarIDs = SettingsLogic::toggledBusy(s.busyCalendarIDs, c, on); });
                        return;
                    }
                }
            });
            return box;
        },
        [&calendars, &busy](QCheckBox *box, qsizetype i) {
            const CalendarItem &calendar = calendars.at(i);
            const QString title = ServiceText::escapedMnemonic(SettingsLogic::calendarTitle(calendar));
            if (box->text() != title)
                box->setText(title);
            // The blocker keeps this setChecked from running the toggle handler and editing the
            // settings.
            const QSignalBlocker blocker(box);
            box->setChecked(SettingsLogic::isBusy(busy, calendar));
        });
    // Stored after the sync, because the toggle handlers read it later.
    m_calendars = calendars;
    // Switches made after the controls below them still come between them by Tab, as on screen.
    QWidget *previous = m_connect;
    // The Tab chain runs from the connect button, through the checkboxes in m_busy order, to the
    // picker and then the Meet switch.
    for (QCheckBox *box : m_busy.widgets()) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, m_addTo);
    setTabOrder(m_addTo, m_meet);
}
