/*
 * Builds a scrollable form that edits one event type through a working copy, m_t. Each host edit
 * goes through change(), which applies a lambda to a copy and sends only the changed fields to the
 * model's draft settings. It then calls display(), which brings every widget back in line with m_t
 * under signal blockers. Draft changes from elsewhere arrive through followTypes. A title or slug
 * text that the logic refuses stays in its field with a problem label, while the type keeps the
 * last accepted value.
 */
#include "ui/eventtypes/EventTypeEditor.h"

#include "app/AppModel.h"
#include "core/logic/Palette.h"
#include "core/logic/Slug.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Card.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/ServiceText.h"
#include "ui/components/Stepper.h"
#include "ui/components/Style.h"
#include "ui/components/WheelGuard.h"
#include "ui/eventtypes/BufferPreview.h"
#include "ui/eventtypes/ColorSwatch.h"
#include "ui/eventtypes/EventTypeEditorLogic.h"
#include "ui/eventtypes/EventTypesLogic.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// Plain-text format shows the text exactly as given; QLabel would otherwise guess rich text from
// tags in it.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *note(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(Style::caption());
    label->setWordWrap(true);
    Style::setForeground(label, Style::secondaryText);
    return label;
}

// For example, ("before", 15) gives "Buffer before: 15 min".
QString bufferText(const char *which, qint64 minutes)
{
    return QStringLiteral("Buffer %1: %2 min").arg(QLatin1String(which)).arg(minutes);
}

QSpinBox *bufferStepper(const QString &name, QWidget *parent)
{
    auto *box = new Stepper(parent);
    box->setObjectName(name);
    box->setRange(0, EventTypeEditorLogic::bufferMax);
    box->setSingleStep(EventTypeEditorLogic::bufferStep);
    box->setSuffix(QStringLiteral(" min"));
    // With keyboard tracking off, valueChanged waits until a typed number is committed, so a
    // half-typed value never reaches the type.
    box->setKeyboardTracking(false);
    WheelGuard::install(box);
    return box;
}

// Why the field beside it is kept off the type; hidden while there is nothing to say.
QLabel *problemLabel(const QString &name, QWidget *parent)
{
    QLabel *label = plainLabel(QString(), parent);
    label->setObjectName(name);
    label->setFont(Style::caption());
    label->setWordWrap(true);
    Style::setForeground(label, Style::destructiveText);
    label->hide();
    return label;
}

// Shows `problem` under the field, and to screen readers as the field's description.
void showProblem(QWidget *field, QLabel *label, const QString &problem)
{
    if (label->text() != problem)
        label->setText(problem);
    // An empty problem hides the label and, through the next step, clears the field's description.
    label->setVisible(!problem.isEmpty());
    // Each change is announced: only a real one.
    if (field->accessibleDescription() != problem)
        field->setAccessibleDescription(problem);
}

// Sets a field's text only when it differs, so the cursor stays where the host left it.
void setTextKept(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    // The blocker keeps textChanged from firing for a text the host did not type.
    const QSignalBlocker block(field);
    field->setText(text);
}

} // namespace

// Builds five cards top to bottom (basics, link, timing, location, questions), then wires the
// signals, then fills every field from the type.
EventTypeEditor::EventTypeEditor(AppModel *model, const EventType &type, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_t(type)
{
    setObjectName(QStringLiteral("typeEditor"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the form itself has nothing to show focus on.
    setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    setWidget(content);

    // Colour, title, active; the swatches; the description.
    auto *basics = new Card(content);
    auto *basicsLayout = new QVBoxLayout(basics);
    basicsLayout->setContentsMargins(0, 0, 0, 0);
    basicsLayout->setSpacing(Card::spacing);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    // The large swatch opens the colour dialog. The palette swatches below set their colour in one
    // click.
    m_colorButton = new ColorSwatch(HexColor::fromHex(m_t.colorHex), 22, basics);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setAccessibleName(QStringLiteral("Color"));
    m_colorButton->setToolTip(QStringLiteral("Color"));
    top->addWidget(m_colorButton);
    m_title = new QLineEdit(basics);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setPlaceholderText(QStringLiteral("Title"));
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->setFont(Style::weighted(Style::title3(), QFont::DemiBold));
    m_title->setFrame(false);
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    top->addWidget(m_title, 1);
    m_active = new QCheckBox(QStringLiteral("Active"), basics);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    m_active->setToolTip(QStringLiteral("Inactive types are hidden from your booking page"));
    top->addWidget(m_active);
    basicsLayout->addLayout(top);
    m_titleProblem = problemLabel(QStringLiteral("titleProblem"), basics);
    // Under the title itself, past the colour button.
    m_titleProblem->setContentsMargins(m_colorButton->sizeHint().width() + top->spacing(), 0, 0, 0);
    basicsLayout->addWidget(m_titleProblem);

    auto *swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(6);
    for (const QString &hex : Palette::colors) {
        auto *swatch = new ColorSwatch(HexColor::fromHex(hex), 16, basics);
        swatch->setObjectName(QStringLiteral("swatch") + hex.mid(1));
        swatch->setChoice(true);
        swatch->setAccessibleName(QStringLiteral("Color ") + hex);
        swatch->setToolTip(hex);
        // The outer lambda copies hex, so each swatch keeps its own palette entry. The inner
        // lambda can take it by reference because change runs the edit at once.
        connect(swatch, &ColorSwatch::clicked, this, [this, hex] { change([&hex](EventType &t) { t.colorHex = hex; }); });
        swatchRow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    swatchRow->addStretch(1);
    basicsLayout->addLayout(swatchRow);

    m_description = new QPlainTextEdit(basics);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    m_description->setPlaceholderText(QStringLiteral("Description (shown on your booking page)"));
    m_description->setAccessibleName(QStringLiteral("Description"));
    // Tab moves focus on instead of typing a tab character.
    m_description->setTabChangesFocus(true);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    basicsLayout->addWidget(m_description);
    column->addWidget(basics);

    // Link.
    auto *linkCard = new Card(QStringLiteral("Link"), content);
    auto *slugRow = new QHBoxLayout;
    auto *slugTitle = plainLabel(QStringLiteral("URL slug"), linkCard);
    slugRow->addWidget(slugTitle);
    slugRow->addStretch(1);
    m_prefix = plainLabel(QString(), linkCard);
    m_prefix->setObjectName(QStringLiteral("slugPrefix"));
    Style::setForeground(m_prefix, Style::secondaryText);
    slugRow->addWidget(m_prefix);
    m_slug = new QLineEdit(linkCard);
    m_slug->setObjectName(QStringLiteral("slugField"));
    m_slug->setPlaceholderText(QStringLiteral("slug"));
    m_slug->setAccessibleName(QStringLiteral("URL slug"));
    m_slug->setMaximumWidth(160);
    slugTitle->setBuddy(m_slug);
    slugRow->addWidget(m_slug);
    linkCard->body()->addLayout(slugRow);
    m_slugProblem = problemLabel(QStringLiteral("slugProblem"), linkCard);
    // Under the field, which ends the row.
    m_slugProblem->setAlignment(Qt::AlignRight);
    linkCard->body()->addWidget(m_slugProblem);
    auto *linkRow = new QHBoxLayout;
    // A long link is cut in the middle: its start and its slug stay readable.
    m_link = new ElidedLabel(linkCard);
    m_link->setElideMode(Qt::ElideMiddle);
    m_link->setObjectName(QStringLiteral("linkText"));
    QFont mono = Style::callout();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    m_link->setFont(mono);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Style::setForeground(m_link, Style::secondaryText);
    // An ignored horizontal policy lets the layout shrink the label below its text, which
    // ElidedLabel then cuts.
    m_link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linkRow->addWidget(m_link, 1);
    auto *copy = new QPushButton(QStringLiteral("Copy"), linkCard);
    copy->setObjectName(QStringLiteral("copyLink"));
    auto *open = new QPushButton(QStringLiteral("Open"), linkCard);
    open->setObjectName(QStringLiteral("openLink"));
    linkRow->addWidget(copy);
    linkRow->addWidget(open);
    linkCard->body()->addLayout(linkRow);
    column->addWidget(linkCard);

    // Duration and buffers.
    auto *timing = new Card(QStringLiteral("Duration & buffers"), content);
    auto *durationRow = new QHBoxLayout;
    auto *durationTitle = plainLabel(QStringLiteral("Duration"), timing);
    durationRow->addWidget(durationTitle);
    durationRow->addStretch(1);
    m_duration = new QComboBox(timing);
    m_duration->setObjectName(QStringLiteral("durationPicker"));
    WheelGuard::install(m_duration);
    AccessibleRole::nameBy(m_duration, durationTitle);
    durationRow->addWidget(m_duration);
    timing->body()->addLayout(durationRow);
    // The lambda fills the label and stepper pointers by reference, so both members are set on
    // return. Their texts and values come from display().
    auto stepperRow = [timing](QLabel *&label, QSpinBox *&box, const QString &labelName, const QString &boxName) {
        auto *row = new QHBoxLayout;
        label = plainLabel(QString(), timing);
        label->setObjectName(labelName);
        row->addWidget(label);
        row->addStretch(1);
        box = bufferStepper(boxName, timing);
        label->setBuddy(box);
        row->addWidget(box);
        timing->body()->addLayout(row);
    };
    stepperRow(m_beforeLabel, m_before, QStringLiteral("bufferBeforeLabel"), QStringLiteral("bufferBefore"));
    stepperRow(m_afterLabel, m_after, QStringLiteral("bufferAfterLabel"), QStringLiteral("bufferAfter"));
    m_preview = new BufferPreview(timing);
    timing->body()->addWidget(m_preview);
    column->addWidget(timing);

    // Location.
    auto *place = new Card(QStringLiteral("Location"), content);
    auto *whereRow = new QHBoxLayout;
    auto *whereTitle = plainLabel(QStringLiteral("Where"), place);
    whereRow->addWidget(whereTitle);
    whereRow->addStretch(1);
    m_location = new QComboBox(place);
    m_location->setObjectName(QStringLiteral("locationPicker"));
    WheelGuard::install(m_location);
    // Each item carries the location's raw value as data. Both display and the activated handler
    // look items up by that value, not by index.
    for (const MeetingLocation &location : MeetingLocation::allCases())
        m_location->addItem(Icons::icon(location.symbol()), location.label(), location.rawValue());
    AccessibleRole::nameBy(m_location, whereTitle);
    whereRow->addWidget(m_location);
    place->body()->addLayout(whereRow);
    m_detail = new QLineEdit(place);
    m_detail->setObjectName(QStringLiteral("locationDetail"));
    place->body()->addWidget(m_detail);
    m_note = note(QString(), place);
    m_note->setObjectName(QStringLiteral("locationNote"));
    place->body()->addWidget(m_note);
    column->addWidget(place);

    // Questions.
    auto *questions = new Card(QStringLiteral("Questions for guests"), content);
    m_questionList = new QVBoxLayout;
    m_questionList->setSpacing(6);
    questions->body()->addLayout(m_questionList);
    auto *addRow = new QHBoxLayout;
    m_newQuestion = new QLineEdit(questions);
    m_newQuestion->setObjectName(QStringLiteral("questionField"));
    m_newQuestion->setPlaceholderText(QStringLiteral("Add a required question\u2026"));
    m_newQuestion->setAccessibleName(QStringLiteral("New question"));
    addRow->addWidget(m_newQuestion, 1);
    m_addQuestion = new QPushButton(QStringLiteral("Add"), questions);
    m_addQuestion->setObjectName(QStringLiteral("addQuestion"));
    addRow->addWidget(m_addQuestion);
    questions->body()->addLayout(addRow);
    questions->body()->addWidget(
        note(QStringLiteral("Up to 5. Answers appear in the booking and in the calendar event."), questions));
    column->addWidget(questions);
    column->addStretch(1);

    // Only the host's edits reach the copy: these are user-only signals, or
    // their programmatic counterparts run under a signal blocker in display().
    connect(m_colorButton, &ColorSwatch::clicked, this, &EventTypeEditor::pickColor);
    connect(m_title, &QLineEdit::textEdited, this, &EventTypeEditor::editTitle);
    // The title saved at the start of a typing run is forgotten when editing ends, so the next run
    // starts from the type's title at that point.
    connect(m_title, &QLineEdit::editingFinished, this, [this] { m_titleBefore.reset(); });
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) { change([on](EventType &t) { t.isActive = on; }); });
    // The height is refitted on every change to the text, between two and four lines.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        fitDescription();
        const QString text = m_description->toPlainText();
        change([&text](EventType &t) { t.description = text; });
    });
    connect(m_slug, &QLineEdit::textEdited, this, &EventTypeEditor::editSlug);
    connect(m_slug, &QLineEdit::editingFinished, this, [this] { m_slugBefore.reset(); });
    connect(copy, &QPushButton::clicked, this, [this] { m_model->copyLink(m_t); });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString link = m_model->link(m_t);
        // Only a link the logic accepts is opened, and strict-mode parsing turns ill-formed text
        // into an invalid URL.
        if (EventTypeEditorLogic::canOpen(link))
            m_model->desktop().open(QUrl(link, QUrl::StrictMode));
    });
    connect(m_duration, &QComboBox::activated, this, [this](int index) {
        // Each duration item's data holds its minutes as a number.
        const qint64 minutes = m_duration->itemData(index).toLongLong();
        change([minutes](EventType &t) { t.minutes = minutes; });
    });
    connect(m_before, &QSpinBox::valueChanged, this, [this](int v) { change([v](EventType &t) { t.bufferBefore = v; }); });
    connect(m_after, &QSpinBox::valueChanged, this, [this](int v) { change([v](EventType &t) { t.bufferAfter = v; }); });
    connect(m_location, &QComboBox::activated, this, [this](int index) {
        const auto location = MeetingLocation::fromRawValue(m_location->itemData(index).toString());
        // A raw value the type does not know yields no location and is ignored.
        if (location)
            change([&location](EventType &t) { t.location = *location; });
    });
    connect(m_detail, &QLineEdit::textEdited, this, [this](const QString &text) {
        change([&text](EventType &t) { t.locationDetail = text; });
    });
    // Any change to the new-question text runs display, so the Add button's enabled state follows
    // what is typed.
    connect(m_newQuestion, &QLineEdit::textChanged, this, &EventTypeEditor::display);
    connect(m_newQuestion, &QLineEdit::returnPressed, this, &EventTypeEditor::addQuestion);
    connect(m_addQuestion, &QPushButton::clicked, this, &EventTypeEditor::addQuestion);
    // A new snapshot may carry a new account handle, which changes the link prefix.
    connect(model, &AppModel::snapshotChanged, this, &EventTypeEditor::showHandle);
    connect(model, &AppModel::draftSettingsChanged, this, &EventTypeEditor::followTypes);

    // From here on the title and slug fields follow the type only while they
    // show a text it can take: a refused one stays until the host mends it.
    m_title->setText(m_t.title);
    // m_slugShown is what the slug field shows. display copies it into the field, so it must be
    // set before display runs.
    m_slugShown = m_t.slug;
    display();
    // display refits only when it replaces the description text, so an empty description needs
    // this call to get its two-line height.
    fitDescription();
    showHandle();
}

void EventTypeEditor::change(const std::function<void(EventType &)> &edit)
{
    EventType next = m_t;
    edit(next);
    // A no-op edit stops here, so a signal that repeats the current value neither touches the
    // draft nor redraws.
    if (next == m_t)
        return;
    // The old copy is kept so applyEdit can tell which fields changed. After a swatch click, for
    // example, only colorHex differs.
    const EventType before = std::exchange(m_t, next);
    // Only what the host changed: the draft may hold newer values in the other fields.
    m_model->editSettings([&](HostSettings &s) { EventTypesLogic::applyEdit(s.eventTypes, before, next); });
    display();
}

void EventTypeEditor::display()
{
    m_colorButton->setColor(HexColor::fromHex(m_t.colorHex));
    {
        const QSignalBlocker block(m_active);
        m_active->setChecked(m_t.isActive);
    }
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setRingShown(m_t.colorHex.toUpper() == Palette::colors.at(i));
    if (m_description->toPlainText() != m_t.description) {
        const QSignalBlocker block(m_description);
        // The cursor goes back to its old offset, capped at characterCount minus one because the
        // count includes the final paragraph separator.
        const int position = m_description->textCursor().position();
        m_description->setPlainText(m_t.description);
        QTextCursor cursor = m_description->textCursor();
        cursor.setPosition(std::min(position, int(m_description->document()->characterCount()) - 1));
        m_description->setTextCursor(cursor);
        fitDescription();
    }

    setTextKept(m_slug, m_slugShown);
    m_link->setFullText(m_model->link(m_t));
    ServiceText::setToolTip(m_link, m_link->fullText());

    const QList<qint64> choices = EventTypeEditorLogic::durationChoices(m_t.minutes);
    {
        const QSignalBlocker block(m_duration);
        // The items are replaced only when the choice list differs, so most displays leave the
        // combo's items as they are.
        bool same = m_duration->count() == choices.size();
        for (int i = 0; same && i < choices.size(); ++i)
            same = m_duration->itemData(i).toLongLong() == choices.at(i);
        if (!same) {
            m_duration->clear();
            for (qint64 minutes : choices)
                m_duration->addItem(QString::number(minutes) + QStringLiteral(" min"), minutes);
        }
        // indexOf gives -1 when the minutes are not among the choices, which leaves the combo with
        // no current item.
        m_duration->setCurrentIndex(int(choices.indexOf(m_t.minutes)));
    }
    m_beforeLabel->setText(bufferText("before", m_t.bufferBefore));
    m_afterLabel->setText(bufferText("after", m_t.bufferAfter));
    // The steppers' accessible names carry the current value, for example "Buffer before: 15 min".
    m_before->setAccessibleName(m_beforeLabel->text());
    m_after->setAccessibleName(m_afterLabel->text());
    {
        const QSignalBlocker blockBefore(m_before);
        const QSignalBlocker blockAfter(m_after);
        m_before->setValue(int(m_t.bufferBefore));
        m_after->setValue(int(m_t.bufferAfter));
    }
    // The preview eases only when the buffers, minutes or colour changed.
    m_preview->setType(m_t);

    {
        const QSignalBlocker block(m_location);
        // A raw value the combo lacks gives -1 and leaves it with no current item.
        m_location->setCurrentIndex(m_location->findData(m_t.location.rawValue()));
    }
    const QString placeholder = EventTypeEditorLogic::detailPlaceholder(m_t.location);
    // A location whose placeholder is empty hides the detail field.
    m_detail->setVisible(!placeholder.isEmpty());
    m_detail->setPlaceholderText(placeholder);
    m_detail->setAccessibleName(placeholder);
    setTextKept(m_detail, m_t.locationDetail);
    const QString noteText = EventTypeEditorLogic::locationNote(m_t.location);
    m_note->setText(noteText);
    m_note->setVisible(!noteText.isEmpty());

    displayQuestions();
    // questionToAdd gets the current count as well as the text, so the button follows both.
    m_addQuestion->setEnabled(
        EventTypeEditorLogic::questionToAdd(m_newQuestion->text(), m_t.questions.size()).has_value());
    showProblems();
}

QList<EventType> EventTypeEditor::types() const
{
    // The draft, when there is one, holds the latest edits. Otherwise the saved settings are used,
    // and with neither the list is empty.
    std::optional<HostSettings> settings = m_model->draftSettings();
    if (!settings)
        settings = m_model->settings();
    return settings ? settings->eventTypes : QList<EventType>();
}

QString EventTypeEditor::keptValue(QString EventType::*field, const QString &before) const
{
    // Reads the field through a member pointer from this type's entry in the model's settings.
    // With no settings, or no entry with this id, the caller's before value is returned.
    if (const std::optional<HostSettings> service = m_model->settings()) {
        if (const std::optional<EventType> t = EventTypesLogic::find(service->eventTypes, m_t.id))
            return (*t).*field;
    }
    return before;
}

void EventTypeEditor::showProblems()
{
    showProblem(m_title, m_titleProblem, EventTypeEditorLogic::titleProblem(m_title->text()));
    // The slug is checked as shown in the field, against this type's id and the other types.
    showProblem(m_slug, m_slugProblem, EventTypeEditorLogic::slugProblem(m_slugShown, m_t.id, types()));
}

void EventTypeEditor::followTypes()
{
    const std::optional<HostSettings> &draft = m_model->draftSettings();
    const std::optional<EventType> now = draft ? EventTypesLogic::find(draft->eventTypes, m_t.id) : std::nullopt;
    // A type gone from the draft stays as it was here: the page takes the editor away.
    if (now && *now != m_t) {
        // m_t takes the draft's type whole, so edits made elsewhere show here.
        m_t = *now;
        // A field that shows a refused text keeps it; the others show the newer value.
        if (EventTypeEditorLogic::titleProblem(m_title->text()).isEmpty())
            setTextKept(m_title, m_t.title);
        // The slug field keeps its text while a link is held back, or while that text already
        // normalises to the type's slug.
        if (!m_slugHeld && Slug::make(m_slugShown) != m_t.slug)
            m_slugShown = m_t.slug;
        display();
    }
    showProblems();
    // A link held back while another type had it goes out once that type has
    // let it go; after the model's own round, not inside it.
    if (m_slugHeld)
        QTimer::singleShot(0, this, &EventTypeEditor::sendHeldSlug);
}

void EventTypeEditor::sendHeldSlug()
{
    // The call is queued, so the held text is checked again when it runs. It goes out only if it
    // is still held and now raises no problem.
    if (!m_slugHeld || !EventTypeEditorLogic::slugProblem(m_slugShown, m_t.id, types()).isEmpty())
        return;
    // The hold is cleared before change, so the followTypes run that the edit triggers queues no
    // second send.
    m_slugHeld = false;
    const QString slug = Slug::make(m_slugShown);
    change([&slug](EventType &t) { t.slug = slug; });
}

void EventTypeEditor::editTitle(const QString &text)
{
    // The title is saved at the first keystroke of a run and reset when editing finishes.
    if (!m_titleBefore)
        m_titleBefore = m_t.title;
    // A type without a name would read as nothing in the list and the sidebar.
    // While the field shows none, the type keeps the name it had, not what
    // was left of it on the way.
    const QString title = EventTypeEditorLogic::titleProblem(text).isEmpty()
        ? text
        : keptValue(&EventType::title, *m_titleBefore);
    change([&title](EventType &t) { t.title = title; });
    // Called directly because change skips display, and with it showProblems, when the refused
    // text leaves the type unchanged.
    showProblems();
}

void EventTypeEditor::displayQuestions()
{
    // Rows are kept by position: only the count and the texts change.
    while (m_questionRows.size() > m_t.questions.size()) {
        QWidget *gone = m_questionRows.takeLast();
        m_questionList->removeWidget(gone);
        gone->hide();
        // Its own remove button may be what is being clicked.
        gone->deleteLater();
    }
    while (m_questionRows.size() < m_t.questions.size()) {
        // Each remove button captures its row's index by value, which is why rows are kept by
        // position. A click always removes the question at that index.
        const int position = int(m_questionRows.size());
        auto *row = new QWidget(m_questionList->parentWidget());
        row->setObjectName(QStringLiteral("questionRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *glyph = new QLabel(row);
        Icons::apply(glyph, QStringLiteral("questionmark.bubble"), Style::body().pointSizeF(), Style::secondaryText);
        layout->addWidget(glyph);
        auto *text = plainLabel(QString(), row);
        text->setObjectName(QStringLiteral("questionText"));
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeQuestion"));
        remove->setAutoRaise(true);
        remove->setIcon(Icons::icon(QStringLiteral("minus.circle.fill"), Style::red()));
        connect(remove, &QToolButton::clicked, this, [this, position] {
            change([position](EventType &t) {
                // The bounds check covers a click that arrives after the list has already shrunk.
                if (position < t.questions.size())
                    t.questions.removeAt(position);
            });
        });
        layout->addWidget(remove);
        m_questionList->addWidget(row);
        m_questionRows.append(row);
        // A row made now still comes before the field below it by Tab, as on screen.
        QWidget *above = m_detail;
        // The tab chain runs from the detail field through each remove button to the new-question
        // field and Add.
        if (position > 0)
            above = m_questionRows.at(position - 1)->findChild<QToolButton *>();
        setTabOrder(above, remove);
        setTabOrder(remove, m_newQuestion);
        setTabOrder(m_newQuestion, m_addQuestion);
    }
    for (int i = 0; i < m_questionRows.size(); ++i) {
        QWidget *row = m_questionRows.at(i);
        const QString &question = m_t.questions.at(i);
        // The label and button are found by the object names given when the row was built.
        row->findChild<QLabel *>(QStringLiteral("questionText"))->setText(question);
        row->findChild<QToolButton *>(QStringLiteral("removeQuestion"))
            ->setAccessibleName(QStringLiteral("Remove question ") + question);
    }
}

void EventTypeEditor::addQuestion()
{
    const std::optional<QString> question =
        EventTypeEditorLogic::questionToAdd(m_newQuestion->text(), m_t.questions.size());
    if (!question)
        return;
    {
        // Clearing under a blocker keeps textChanged from running display before the question is
        // appended. change then displays once.
        const QSignalBlocker block(m_newQuestion);
        m_newQuestion->clear();
    }
    change([&question](EventType &t) { t.questions.append(*question); });
    // The new row pushes the field down; it stays in view for the next question.
    QTimer::singleShot(0, this, [this] { ensureWidgetVisible(m_newQuestion, 20, 40); });
}

void EventTypeEditor::showHandle()
{
    const std::optional<Account> account = m_model->account();
    // For example, a handle of "host" gives the prefix "/host/". With no account or no handle the
    // prefix is "//".
    const QString handle = account && account->handle ? *account->handle : QString();
    m_prefix->setText(QLatin1Char('/') + handle + QLatin1Char('/'));
    m_link->setFullText(m_model->link(m_t));
    ServiceText::setToolTip(m_link, m_link->fullText());
}

void EventTypeEditor::fitDescription()
{
    // For a QPlainTextEdit the document height counts lines, so a 7-line text is shown 4 lines
    // high and scrolls.
    const int lines = std::clamp(int(m_description->document()->size().height()), 2, 4);
    const QFontMetrics metrics(m_description->font());
    // Both frame widths and both document margins are added to the text's height.
    const int frame = 2 * m_description->frameWidth() + int(2 * m_description->document()->documentMargin());
    m_description->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

void EventTypeEditor::pickColor()
{
    auto *dialog = new QColorDialog(HexColor::fromHex(m_t.colorHex), this);
    dialog->setObjectName(QStringLiteral("colorDialog"));
    // The dialog deletes itself when closed. open() shows it window-modal and returns at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    dialog->setWindowTitle(QStringLiteral("Color"));
    // colorSelected comes only when the host accepts a colour. Alpha is switched off, so the hex
    // carries none.
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &color) {
        const QString hex = HexColor::toHex(color);
        change([&hex](EventType &t) { t.colorHex = hex; });
    });
    dialog->open();
}

void EventTypeEditor::editSlug(const QString &typed)
{
    if (!m_slugBefore)
        m_slugBefore = m_t.slug;
    // The logic returns both the text the field should show and the slug the type should take.
    const EventTypeEditorLogic::SlugEdit edit = EventTypeEditorLogic::normalizeSlug(m_slugShown, typed);
    if (edit.field != typed) {
        // Keep the cursor on the same character, counted from the end.
        const int fromEnd = int(typed.size()) - m_slug->cursorPosition();
        const QSignalBlocker block(m_slug);
        m_slug->setText(edit.field);
        m_slug->setCursorPosition(std::clamp(int(edit.field.size()) - fromEnd, 0, int(edit.field.size())));
    }
    m_slugShown = edit.field;
    // Two types at one link: one of them could not be booked. Nor does a
    // link typed on the way to the refused one go out: the type keeps the one it had.
    m_slugHeld = !EventTypeEditorLogic::slugProblem(edit.field, m_t.id, types()).isEmpty();
    // While the slug is held, the type keeps its saved slug, or the one from the start of this
    // run. followTypes later queues sendHeldSlug to retry.
    const QString slug = m_slugHeld ? keptValue(&EventType::slug, *m_slugBefore) : edit.slug;
    change([&slug](EventType &t) { t.slug = slug; });
    showProblems();
}
