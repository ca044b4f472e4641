/*
 * Builds the new-poll form: a title field prefilled with a sample name, an event-type picker
 * filled from the model's active types, a caption, and Cancel and Create Poll buttons. fillTypes
 * refills the picker on every snapshot change and keeps the chosen slug if it still exists.
 * showEvent resets the choice to the default type and selects the title each time the sheet is
 * shown. updateCreate runs PollsLogic::canCreate again on every title, type or canAct change, and
 * a Create click tests it once more before asking the model for the poll and emitting created.
 */
#include "ui/polls/NewPollSheet.h"

#include "app/AppModel.h"
#include "core/logic/DefaultType.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Style.h"
#include "ui/components/WheelGuard.h"
#include "ui/polls/PollsLogic.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

NewPollSheet::NewPollSheet(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(new QLineEdit(this))
    , m_type(new QComboBox(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_create(new QPushButton(QStringLiteral("Create Poll"), this))
{
    setObjectName(QStringLiteral("newPollContent"));
    // `width` here is the class's static 420, not QWidget::width().
    setFixedWidth(width);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);

    auto *heading = new QLabel(QStringLiteral("New group poll"), this);
    heading->setFont(Style::weighted(Style::title2(), QFont::Bold));
    stack->addWidget(heading);

    m_title->setObjectName(QStringLiteral("pollTitleField"));
    m_title->setPlaceholderText(QStringLiteral("Title"));
    AccessibleRole::name(m_title, QStringLiteral("Title"));
    m_title->setText(QStringLiteral("Team sync"));
    stack->addWidget(m_title);

    auto *typeRow = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("Meeting type"), this);
    AccessibleRole::nameBy(m_type, typeLabel);
    typeRow->addWidget(typeLabel);
    m_type->setObjectName(QStringLiteral("pollTypePicker"));
    WheelGuard::install(m_type);
    typeRow->addWidget(m_type, 1);
    stack->addLayout(typeRow);

    auto *caption = new QLabel(
        QStringLiteral("Brindaro picks your 4 best open times. The link is copied when it's ready."), this);
    caption->setWordWrap(true);
    caption->setFont(Style::caption());
    Style::setForeground(caption, Style::secondaryText);
    stack->addWidget(caption);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel->setObjectName(QStringLiteral("cancelPoll"));
    // An auto-default button becomes the dialog default while it has focus; turning that off keeps
    // Return tied to Create Poll even when Cancel is focused.
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    m_create->setObjectName(QStringLiteral("createPoll"));
    // Return presses it through the dialog, and only while it is enabled.
    m_create->setDefault(true);
    Style::makeProminent(m_create);
    buttons->addWidget(m_create);
    stack->addLayout(buttons);

    // Fills once now, which also sets Create's first enabled state; later snapshots refill through
    // the connection below.
    fillTypes();
    connect(m_model, &AppModel::snapshotChanged, this, &NewPollSheet::fillTypes);
    connect(m_title, &QLineEdit::textChanged, this, &NewPollSheet::updateCreate);
    connect(m_type, &QComboBox::currentIndexChanged, this, &NewPollSheet::updateCreate);
    connect(m_model, &AppModel::canActChanged, this, &NewPollSheet::updateCreate);
    connect(m_cancel, &QPushButton::clicked, this, &NewPollSheet::cancelled);
    connect(m_create, &QPushButton::clicked, this, [this] {
        // The same test as updateCreate, repeated at click time, so the model gets a request only
        // if title, type and canAct all pass at that moment.
        if (!PollsLogic::canCreate(title(), type(), m_model->canAct()))
            return;
        m_model->createPoll(title(), type());
        Q_EMIT created();
    });
}

QString NewPollSheet::title() const
{
    return m_title->text();
}

QString NewPollSheet::type() const
{
    // The slug sits under the default data role (set in fillTypes), the id under IdRole; with no
    // current item this is an invalid variant, so an empty string.
    return m_type->currentData().toString();
}

// For example, a type titled "Standup" of 15 minutes reads "Standup (15 min)".
QString NewPollSheet::typeRow(const EventType &type)
{
    // Joined, not substituted: the title may hold "%1".
    return type.title + QStringLiteral(" (") + QString::number(type.minutes) + QStringLiteral(" min)");
}

namespace {

// A second role, so the type id used to match rows never mixes with the slug that findData and
// currentData read by default.
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

void NewPollSheet::fillTypes()
{
    const QList<EventType> types = m_model->activeTypes();
    // Taken before any row moves, because removals and inserts shift the current index.
    const QString picked = type();
    // Every insert and removal would otherwise emit currentIndexChanged and run updateCreate; one
    // call at the end is enough.
    const QSignalBlocker blocker(m_type);
    // Rows are kept by type id and changed in place, so an open picker and the choice survive.
    for (int i = m_type->count() - 1; i >= 0; --i) {
        const QString id = m_type->itemData(i, IdRole).toString();
        if (std::none_of(types.cbegin(), types.cend(), [&](const EventType &t) { return t.id == id; }))
            m_type->removeItem(i);
    }
    for (int i = 0; i < int(types.size()); ++i) {
        const EventType &t = types.at(i);
        const int at = m_type->findData(t.id, IdRole);
        // A row is moved only when its id is not already at position i. Example: picker [c, b],
        // types [b, c]: at i = 0, b is found at 1, so it is removed and re-inserted empty at 0,
        // giving [b, c]; at i = 1, c is already in place.
        if (at != i) {
            if (at >= 0)
                m_type->removeItem(at);
            // Inserted with empty text; the text check below then fills it, as it does for rows
            // whose title or length changed.
            m_type->insertItem(i, QString());
            m_type->setItemData(i, t.id, IdRole);
        }
        if (m_type->itemText(i) != typeRow(t))
            m_type->setItemText(i, typeRow(t));
        if (m_type->itemData(i).toString() != t.slug)
            m_type->setItemData(i, t.slug);
    }
    // -1 when nothing was chosen or the chosen slug is gone, which clears the selection so type()
    // is empty and Create stays off.
    const int keep = picked.isEmpty() ? -1 : m_type->findData(picked);
    if (m_type->currentIndex() != keep)
        m_type->setCurrentIndex(keep);
    // Signals were blocked above, so the button state is brought up to date by hand.
    updateCreate();
}

void NewPollSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show from the application resets the form.
    if (event->spontaneous())
        return;
    // Whatever was picked before, each appearance starts from the default type.
    const QString slug = DefaultType::defaultTypeSlug(m_model->activeTypes());
    {
        const QSignalBlocker blocker(m_type);
        // If the default slug is not among the rows, findData gives -1 and the picker shows no
        // choice.
        m_type->setCurrentIndex(m_type->findData(slug));
    }
    updateCreate();
    m_title->setFocus();
    // Selecting the whole title lets the first keystroke replace the sample name.
    m_title->selectAll();
}

void NewPollSheet::updateCreate()
{
    m_create->setEnabled(PollsLogic::canCreate(title(), type(), m_model->canAct()));
}
