/*
 * Hosts the availability page: a sentence field whose parsed preview can be applied, a two-way
 * mode picker, the week grid and the booking rules form, all showing the model's draft settings.
 * refresh decides which of the skeleton, the signed-out notice and the scrolling editor shows,
 * based on whether a draft exists and whether settings are loading. Draft, load and sign-in
 * signals go through a ViewRefresh instead of calling refresh directly. The saving signal updates
 * the indicator at once. Sentence edits reach the model through editSettings, as a closure over
 * the parsed preview.
 */
#include "ui/availability/AvailabilityView.h"

#include "app/AppModel.h"
#include "core/logic/NLAvailability.h"
#include "ui/availability/RulesForm.h"
#include "ui/availability/WeekGrid.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Presence.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/Style.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString captionFor(AvailabilityLogic::Mode mode)
{
    if (mode == AvailabilityLogic::Mode::hours)
        return QStringLiteral("Drag on empty space to add hours. Drag a block to move it, drag its edges to resize, "
                              "and right-click to delete.");
    return QStringLiteral("Focus blocks are never offered to guests, even inside your working hours.");
}

} // namespace

AvailabilityView::AvailabilityView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pending(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("availabilityView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Top alignment keeps the skeleton's natural height instead of stretching it over the page.
    m_placeholder = new SkeletonList(5, this);
    m_placeholder->setObjectName(QStringLiteral("availabilityPlaceholder"));
    outer->addWidget(m_placeholder, 0, Qt::AlignTop);
    m_signedOut = new EmptyState(QStringLiteral("Not signed in"), QStringLiteral("clock.badge.questionmark"), QString(),
                                 this);
    m_signedOut->setObjectName(QStringLiteral("availabilitySignedOut"));
    outer->addWidget(m_signedOut);

    m_editor = new QScrollArea(this);
    m_editor->setObjectName(QStringLiteral("availabilityEditor"));
    // The canvas follows the viewport's width, so only vertical scrolling occurs.
    m_editor->setWidgetResizable(true);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the page itself has nothing to show focus on.
    m_editor->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_editor);
    auto *canvas = new QWidget(m_editor);
    auto *stack = new QVBoxLayout(canvas);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    m_editor->setWidget(canvas);

    auto *sentenceRow = new QHBoxLayout;
    sentenceRow->setSpacing(10);
    auto *wand = new QLabel(canvas);
    Icons::apply(wand, QStringLiteral("wand.and.stars"), Style::title3().pointSizeF(), Style::purple());
    sentenceRow->addWidget(wand);
    m_sentence = new QLineEdit(canvas);
    m_sentence->setObjectName(QStringLiteral("sentenceField"));
    m_sentence->setPlaceholderText(
        QStringLiteral("Describe your hours, e.g. \u201cweekdays 9-5, fri 9am-1pm\u201d"));
    m_sentence->setAccessibleName(QStringLiteral("Describe your hours"));
    m_sentence->setClearButtonEnabled(true);
    sentenceRow->addWidget(m_sentence, 1);
    m_apply = new QPushButton(QStringLiteral("Apply"), canvas);
    m_apply->setObjectName(QStringLiteral("applySentence"));
    // Apply stays disabled until sentenceEdited gets a non-empty parse.
    m_apply->setEnabled(false);
    Style::makeProminent(m_apply);
    sentenceRow->addWidget(m_apply);
    stack->addLayout(sentenceRow);
    connect(m_sentence, &QLineEdit::textChanged, this, &AvailabilityView::sentenceEdited);
    // Return and the button share applyNL, which ignores an empty preview, so Return on unparsed
    // text does nothing.
    connect(m_sentence, &QLineEdit::returnPressed, this, &AvailabilityView::applyNL);
    connect(m_apply, &QPushButton::clicked, this, &AvailabilityView::applyNL);
    if (commands) {
        // The window's one Ctrl+Return runs this button while it shows.
        commands->claim(Command::applySentence, m_apply);
        m_apply->setToolTip(CommandRegistry::withShortcut(QStringLiteral("Apply"), Command::applySentence));
    }

    m_previewLine = new QLabel(canvas);
    m_previewLine->setObjectName(QStringLiteral("sentencePreview"));
    // Plain text shows the preview as typed, so no part of it is read as markup.
    m_previewLine->setTextFormat(Qt::PlainText);
    m_previewLine->setWordWrap(true);
    m_previewLine->setFont(Style::caption());
    Style::setForeground(m_previewLine, Style::secondaryText);
    // m_previewShown shows and hides the line through setShown in sentenceEdited.
    m_previewShown = new Presence(m_previewLine, Presence::Slide::height);
    stack->addWidget(m_previewLine);

    auto *modeRow = new QHBoxLayout;
    auto *picker = new QWidget(canvas);
    picker->setObjectName(QStringLiteral("modePicker"));
    AccessibleRole::makeChoiceGroup(picker, QStringLiteral("Edit"));
    picker->setFixedWidth(280);
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_modes = new QButtonGroup(this);
    // An exclusive group keeps exactly one segment checked, and unchecking the other fires
    // idToggled with false.
    m_modes->setExclusive(true);
    // One segmented control, the segment that is on in the selection colour,
    // as the bookings filter shows its own.
    const QString look =
        QStringLiteral("QPushButton { border: 1px solid palette(mid); border-left-width: %1px;"
                       " border-top-left-radius: %2px; border-bottom-left-radius: %2px;"
                       " border-top-right-radius: %3px; border-bottom-right-radius: %3px;"
                       " background: palette(button); color: palette(button-text); padding: 3px 8px; }"
                       "QPushButton:checked { background: %4; border-color: %4; color: palette(highlighted-text); }");
    for (Mode mode : {Mode::hours, Mode::focus}) {
        auto *segment = new QPushButton(AvailabilityLogic::modeTitle(mode), picker);
        segment->setObjectName(mode == Mode::hours ? QStringLiteral("modeHours") : QStringLiteral("modeFocus"));
        AccessibleRole::makeChoice(segment);
        segment->setChecked(mode == m_mode);
        const bool first = mode == Mode::hours;
        // The arguments are the left border width, left radius, right radius and fill. Hours gets
        // 1, 6, 0 and focus gets 0, 0, 6, so the shared edge is drawn once and only the outer
        // corners are rounded.
        PaletteFollow::setStyleSheet(segment, [look, first](const QWidget *surroundings) {
            return look.arg(first ? 1 : 0)
                .arg(first ? 6 : 0)
                .arg(first ? 0 : 6)
                .arg(Style::selectionFill(surroundings).name());
        });
        // The id is the enum's value, which the toggled handler turns back into a Mode.
        m_modes->addButton(segment, int(mode));
        segments->addWidget(segment, 1);
    }
    // Whatever turns a segment on (a click, a key, a screen reader's action) switches the mode.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A switch fires idToggled for both segments, and filtering on `on` makes setMode run
        // once.
        if (on)
            setMode(Mode(id));
    });
    modeRow->addWidget(picker);
    modeRow->addStretch();
    m_total = new QLabel(canvas);
    m_total->setObjectName(QStringLiteral("weeklyTotal"));
    m_total->setFont(Style::callout());
    Style::setForeground(m_total, Style::secondaryText);
    modeRow->addWidget(m_total);
    m_saving = new QProgressBar(canvas);
    m_saving->setObjectName(QStringLiteral("savingIndicator"));
    m_saving->setAccessibleName(QStringLiteral("Saving"));
    // A 0..0 range makes QProgressBar show an indeterminate busy bar. It stays hidden until the
    // model reports saving.
    m_saving->setRange(0, 0);
    m_saving->setTextVisible(false);
    m_saving->setFixedSize(40, 8);
    m_saving->hide();
    modeRow->addWidget(m_saving);
    stack->addLayout(modeRow);

    m_caption = new QLabel(captionFor(m_mode), canvas);
    m_caption->setObjectName(QStringLiteral("modeCaption"));
    m_caption->setWordWrap(true);
    m_caption->setFont(Style::caption());
    Style::setForeground(m_caption, Style::secondaryText);
    stack->addWidget(m_caption);

    m_grid = new WeekGrid(model, canvas);
    stack->addWidget(m_grid);
    m_rules = new RulesForm(model, canvas);
    stack->addWidget(m_rules);
    stack->addStretch();

    // Edits arrive from inside the blocks' own handlers: redraw after them, never within.
    connect(model, &AppModel::draftSettingsChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::firstLoadDoneChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::needsSignInChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::savingChanged, this, &AvailabilityView::updateSaving);
    // Sets the page's initial state before any model signal arrives.
    refresh();
    updateSaving();
}

void AvailabilityView::refresh()
{
    const std::optional<HostSettings> &s = m_model->draftSettings();
    // Without a draft, the document of the owner in use is on its way, or there is none.
    const bool loading = !s && m_model->settingsLoading();
    // Exactly one of the three shows. A draft shows the editor. No draft shows the skeleton while
    // loading, and the signed-out notice otherwise.
    m_editor->setVisible(s.has_value());
    m_placeholder->setVisible(loading);
    m_signedOut->setVisible(!s && !loading);
    if (!s)
        return;
    const QString total = AvailabilityLogic::weeklyTotal(*s);
    // An unchanged total leaves the label alone.
    if (m_total->text() != total)
        m_total->setText(total);
    m_grid->setContent(*s, m_mode);
    m_rules->setSettings(*s);
}

void AvailabilityView::updateSaving()
{
    m_saving->setVisible(m_model->saving());
}

void AvailabilityView::setMode(Mode mode)
{
    // Re-selecting the current mode leaves the caption and grid alone.
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_caption->setText(captionFor(mode));
    // Without a draft the grid is left alone, and the next refresh passes the new m_mode.
    if (const auto &s = m_model->draftSettings())
        m_grid->setContent(*s, m_mode);
}

void AvailabilityView::sentenceEdited(const QString &text)
{
    // Runs on each keystroke. An empty result disables Apply and hides the preview line.
    m_preview = NLAvailability::parse(text);
    m_apply->setEnabled(!m_preview.isEmpty());
    // While it fades out the line keeps its last text.
    if (!m_preview.isEmpty())
        m_previewLine->setText(AvailabilityLogic::previewText(m_preview));
    m_previewShown->setShown(!m_preview.isEmpty());
}

void AvailabilityView::applyNL()
{
    if (m_preview.isEmpty())
        return;
    // The closure gets its own copy, because clearing the field below re-runs sentenceEdited and
    // replaces m_preview.
    const QList<DayAvailability> preview = m_preview;
    // Confirmed once the service has taken it.
    m_model->editSettings([preview](HostSettings &s) { AvailabilityLogic::applySentence(s, preview); },
                          QStringLiteral("Availability updated"));
    // Clearing emits textChanged, so sentenceEdited runs again on the empty text and updates Apply
    // and the preview line.
    m_sentence->clear();
}
