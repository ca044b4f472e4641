/*
 * Builds the "Booking rules" card: a time-zone picker and four stepper rows, each row bound to one
 * qint64 field of HostSettings through a member pointer. Clicks and picks do not change the
 * widgets themselves; each goes out as one editSettings call, and the widgets change only when
 * setSettings brings settings back. setSettings keeps a copy of what it drew, which stepBy needs
 * before it will act. showZone keeps at most one extra picker entry, for a stored zone the list
 * lacks.
 */
#include "ui/availability/RulesForm.h"

#include "app/AppModel.h"
#include "ui/availability/AvailabilityLogic.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Card.h"
#include "ui/components/WheelGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

RulesForm::RulesForm(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("rulesForm"));
    setMaximumWidth(640);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card(QStringLiteral("Booking rules"), this);
    outer->addWidget(card);

    auto *zoneRow = new QHBoxLayout;
    auto *zoneLabel = new QLabel(QStringLiteral("Time zone"), card);
    zoneRow->addWidget(zoneLabel);
    zoneRow->addStretch();
    m_zone = new QComboBox(card);
    m_zone->setObjectName(QStringLiteral("timezonePicker"));
    m_zone->setMaxVisibleItems(20);
    WheelGuard::install(m_zone);
    m_zone->setMinimumContentsLength(22);
    AccessibleRole::nameBy(m_zone, zoneLabel);
    for (const QString &id : AvailabilityLogic::zoneIDs())
        m_zone->addItem(AvailabilityLogic::zoneTitle(id), id);
    // No entry is picked until setSettings calls showZone, so the picker starts blank.
    m_zone->setCurrentIndex(-1);
    // Only a person's pick writes: filling the picker never does.
    connect(m_zone, &QComboBox::activated, this, [this](int index) {
        // Each entry's data is its zone id; an index with no data yields an empty id, which the
        // check below ignores.
        const QString id = m_zone->itemData(index).toString();
        // The unlisted entry is the stored zone itself: picking it writes nothing.
        if (!id.isEmpty() && id != m_unlisted)
            m_model->editSettings([id](HostSettings &s) { s.timezone = id; });
    });
    zoneRow->addWidget(m_zone);
    card->body()->addLayout(zoneRow);

    // Notice steps by an amount computed from the settings last drawn, so its step can vary with
    // the current notice; the other three rows step by a constant.
    addStepper(QStringLiteral("notice"), &HostSettings::minNoticeMinutes, 0, 10080,
               [](const HostSettings &s) { return AvailabilityLogic::noticeStep(s.minNoticeMinutes); },
               [](qint64 v) { return QStringLiteral("Minimum notice: ") + AvailabilityLogic::fmtNotice(v); });
    addStepper(QStringLiteral("maxMeetings"), &HostSettings::maxMeetingsPerDay, 1, 20,
               [](const HostSettings &) { return qint64(1); },
               [](qint64 v) { return QStringLiteral("Max meetings per day: %1").arg(v); });
    addStepper(QStringLiteral("horizon"), &HostSettings::horizonDays, 1, 60,
               [](const HostSettings &) { return qint64(1); },
               [](qint64 v) { return QStringLiteral("Bookable up to %1 days ahead").arg(v); });
    addStepper(QStringLiteral("alert"), &HostSettings::alertMinutesBefore, 0, 120,
               [](const HostSettings &) { return qint64(5); },
               [](qint64 v) { return QStringLiteral("Calendar alert: %1 min before").arg(v); });
}

// Must run after the constructor has made the card, since it finds the card by type. Rows land in
// the card in call order.
void RulesForm::addStepper(const QString &name, qint64 HostSettings::*field, qint64 min, qint64 max,
                           std::function<qint64(const HostSettings &)> stepSize, std::function<QString(qint64)> text)
{
    auto *card = findChild<Card *>();
    auto *row = new QHBoxLayout;
    Stepper stepper;
    stepper.label = new QLabel(card);
    stepper.label->setObjectName(name + QStringLiteral("Label"));
    stepper.label->setTextFormat(Qt::PlainText);
    stepper.down = new QToolButton(card);
    stepper.down->setObjectName(name + QStringLiteral("Down"));
    stepper.down->setArrowType(Qt::DownArrow);
    stepper.down->setAutoRaise(false);
    WheelGuard::install(stepper.down);
    stepper.up = new QToolButton(card);
    stepper.up->setObjectName(name + QStringLiteral("Up"));
    stepper.up->setArrowType(Qt::UpArrow);
    WheelGuard::install(stepper.up);
    stepper.field = field;
    stepper.min = min;
    stepper.max = max;
    stepper.stepSize = std::move(stepSize);
    stepper.text = std::move(text);
    row->addWidget(stepper.label);
    row->addStretch();
    row->addWidget(stepper.down);
    row->addWidget(stepper.up);
    row->setSpacing(4);
    card->body()->addLayout(row);
    const qsizetype index = m_steppers.size();
    m_steppers.append(stepper);
    // The lambdas keep the row's index, not a reference to the Stepper: appending later rows can
    // reallocate m_steppers, while an index stays valid because this code only appends to the
    // list.
    connect(stepper.down, &QToolButton::clicked, this, [this, index] { stepBy(m_steppers[index], -1); });
    connect(stepper.up, &QToolButton::clicked, this, [this, index] { stepBy(m_steppers[index], 1); });
}

qint64 RulesForm::value(qint64 HostSettings::*field) const
{
    // The draft, when the model has one, wins over what is drawn, so a second click before the
    // form redraws builds on the first click's value rather than repeating it.
    if (const auto &draft = m_model->draftSettings())
        return (*draft).*field;
    return m_shown ? (*m_shown).*field : 0;
}

void RulesForm::stepBy(const Stepper &stepper, int direction)
{
    // Before the first setSettings there is no step size to read, so clicks do nothing.
    if (!m_shown)
        return;
    // The step size comes from the drawn settings while the value may come from the draft; for the
    // alert row the call is step(value, ±1, 5, 0, 120).
    const qint64 next =
        AvailabilityLogic::step(value(stepper.field), direction, stepper.stepSize(*m_shown), stepper.min, stepper.max);
    const auto field = stepper.field;
    m_model->editSettings([field, next](HostSettings &s) { s.*field = next; });
}

void RulesForm::showZone(const QString &id)
{
    // Removing, inserting and picking entries here must not look like a person's choice.
    const QSignalBlocker blocker(m_zone);
    // A previously unlisted zone's entry at index 0 goes once the stored zone is another one; if
    // the same zone comes again it stays, and findData finds it at 0.
    if (!m_unlisted.isEmpty() && m_unlisted != id) {
        m_zone->removeItem(0);
        m_unlisted.clear();
    }
    int index = m_zone->findData(id);
    // An empty id gets no entry and leaves index -1, so the picker shows nothing. Example: a
    // stored zone the list lacks is inserted at 0 and picked; when a listed zone arrives later,
    // that entry is removed and the listed one is found by its data.
    if (index < 0 && !id.isEmpty()) {
        m_zone->insertItem(0, AvailabilityLogic::zoneTitle(id), id);
        m_unlisted = id;
        index = 0;
    }
    m_zone->setCurrentIndex(index);
}

void RulesForm::setSettings(const HostSettings &s)
{
    // Relies on HostSettings equality; an identical value redraws nothing.
    if (m_shown == s)
        return;
    m_shown = s;
    showZone(s.timezone);
    for (const Stepper &stepper : std::as_const(m_steppers)) {
        const qint64 v = s.*stepper.field;
        const QString text = stepper.text(v);
        if (stepper.label->text() != text)
            stepper.label->setText(text);
        // At a limit the button towards it is disabled: max meetings at 20 leaves only the down
        // button enabled. The accessible names carry the current text, so a screen reader hears
        // the value along with the action.
        stepper.down->setEnabled(v > stepper.min);
        stepper.up->setEnabled(v < stepper.max);
        stepper.down->setAccessibleName(QStringLiteral("Decrease ") + text);
        stepper.up->setAccessibleName(QStringLiteral("Increase ") + text);
    }
}
