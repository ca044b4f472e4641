/*
 * Builds the quick share window around a QuickShareState: a type picker, a stack of pages (loading
 * placeholder, error, empty, days), a preview of the share text and the action buttons. Buttons
 * and the picker call into the state; the state's signals come back to the show methods, which
 * read its values and update the widgets. showDays rebuilds the day sections through a
 * KeyedChildren keyed by date and then redoes the Tab order over the new chips. A non-spontaneous
 * show starts the state with appear, and closing the window stops it with disappear.
 */
#include "ui/quickshare/QuickShareView.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/EmptyState.h"
#include "ui/components/Icons.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Presence.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/Style.h"
#include "ui/components/WheelGuard.h"
#include "ui/quickshare/FlowChips.h"
#include "ui/quickshare/QuickShareState.h"
#include "ui/quickshare/TimeChip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One day: its date above its chips.
class DaySection : public QWidget {
public:
    // The chip grid starts empty; display fills it once the section is synced.
    explicit DaySection(QWidget *parent)
        : QWidget(parent)
        , m_header(new QLabel(this))
        , m_flow(new FlowChips({}, this))
    {
        setObjectName(QStringLiteral("daySection"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        m_header->setObjectName(QStringLiteral("dayHeader"));
        m_header->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
        Style::setForeground(m_header, Style::secondaryText);
        layout->addWidget(m_header);
        layout->addWidget(m_flow);
    }

    FlowChips *flow() const { return m_flow; }

    // The header shows the day's start date; the chips get only the first chipsPerDay (12) of the
    // day's slots, which are already sorted by start, the same cut shownChips makes for
    // suggestions.
    void display(const QuickShareLogic::Day &day, const QTimeZone &zone)
    {
        const QString title = DateText::fromSkeleton(day.start, QStringLiteral("EEEEMMMd"), QLocale(), zone);
        // Skips setText when the title is unchanged, so resyncing the same day leaves the label as
        // it is.
        if (m_header->text() != title)
            m_header->setText(title);
        m_flow->setSlots(day.slots.mid(0, QuickShareLogic::chipsPerDay));
    }

private:
    QLabel *m_header;
    FlowChips *m_flow;
};

} // namespace

// m_alert is what a refused fourth pick triggers; by default it beeps.
QuickShareView::QuickShareView(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(new QuickShareState(model, this))
    , m_alert([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("quickShareView"));
    setMinimumSize(520, 480);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *symbol = new QLabel(this);
    // The colour is taken from the symbol's palette Highlight through a callback rather than fixed
    // once.
    Icons::apply(symbol, QStringLiteral("paperplane.fill"), Style::title3().pointSizeF(),
                 [](const QWidget *around) { return around->palette().color(QPalette::Highlight); });
    symbol->setAccessibleName(QString());
    header->addWidget(symbol);
    auto *title = new QLabel(QStringLiteral("Share times"), this);
    title->setObjectName(QStringLiteral("shareTitle"));
    title->setFont(Style::weighted(Style::title3(), QFont::Bold));
    header->addWidget(title);
    header->addStretch();
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("typePicker"));
    AccessibleRole::name(m_picker, QStringLiteral("Type"));
    WheelGuard::install(m_picker);
    m_picker->setFixedWidth(200);
    header->addWidget(m_picker);
    layout->addLayout(header);

    auto *caption = new QLabel(QStringLiteral("Pick up to 3 times (best-ranked first). Press Ctrl+C to copy."), this);
    caption->setObjectName(QStringLiteral("shareCaption"));
    caption->setFont(Style::caption());
    Style::setForeground(caption, Style::secondaryText);
    layout->addWidget(caption);

    // showContent switches pages by widget, not by index, so the order they are added below does
    // not matter to it.
    m_content = new QStackedWidget(this);
    m_content->setObjectName(QStringLiteral("shareContent"));
    m_content->setMinimumHeight(220);
    // The skeleton is wrapped in placeholderPage below; showContent reaches that page through
    // m_placeholder->parentWidget().
    m_placeholder = new SkeletonList(4, m_content);
    m_placeholder->setObjectName(QStringLiteral("sharePlaceholder"));
    m_errorPage = buildErrorPage();
    m_empty = new EmptyState(QStringLiteral("No open times"), QStringLiteral("calendar.badge.exclamationmark"),
                             QStringLiteral("Widen your availability or connect Google Calendar."), m_content);
    m_empty->setObjectName(QStringLiteral("shareEmpty"));
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("shareDays"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the times; the area itself has nothing to show focus on.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *days = new QWidget(scroll);
    m_daysLayout = new QVBoxLayout(days);
    m_daysLayout->setContentsMargins(0, 0, 0, 0);
    m_daysLayout->setSpacing(10);
    m_daysLayout->addStretch();
    // Day sections are keyed by date, so a reload that keeps a day reuses its section and chips.
    m_sections = KeyedChildren<QDate, QWidget>(m_daysLayout);
    scroll->setWidget(days);
    m_daysPage = scroll;
    // The placeholder keeps its own height at the top of the area.
    auto *placeholderPage = new QWidget(m_content);
    placeholderPage->setObjectName(QStringLiteral("sharePlaceholderPage"));
    auto *placeholderLayout = new QVBoxLayout(placeholderPage);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->addWidget(m_placeholder);
    placeholderLayout->addStretch();
    m_content->addWidget(placeholderPage);
    m_content->addWidget(m_errorPage);
    m_content->addWidget(m_empty);
    m_content->addWidget(m_daysPage);
    layout->addWidget(m_content, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("sharePreview"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->setWordWrap(true);
    m_preview->setFont(Style::callout());
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PaletteFollow::setStyleSheet(m_preview, [](const QWidget *surroundings) {
        return QStringLiteral("QLabel#sharePreview { background: %1; border-radius: 10px; padding: 10px; }")
            .arg(Style::secondaryBackground(surroundings).name(QColor::HexArgb));
    });
    // Rises from the buttons while it fades in.
    m_previewShown = new Presence(m_preview, Presence::Slide::height);
    layout->addWidget(m_preview);

    auto *buttons = new QHBoxLayout;
    m_suggest = new QPushButton(QStringLiteral("Suggest Best 3"), this);
    m_suggest->setObjectName(QStringLiteral("suggestBest"));
    buttons->addWidget(m_suggest);
    buttons->addStretch();
    m_copyLink = new QPushButton(QStringLiteral("Copy Link"), this);
    m_copyLink->setObjectName(QStringLiteral("copyLink"));
    buttons->addWidget(m_copyLink);
    m_copyTimes = new QPushButton(QStringLiteral("Copy Times"), this);
    m_copyTimes->setObjectName(QStringLiteral("copyTimes"));
    m_copyTimes->setDefault(true);
    Style::makeProminent(m_copyTimes);
    m_copyTimes->setToolTip(CommandRegistry::shortcutLabel(Command::copyTimes));
    buttons->addWidget(m_copyTimes);
    layout->addLayout(buttons);

    // This window's own Ctrl+C; it only acts while "Copy Times" could.
    commands->claim(Command::copyTimes, m_copyTimes);
    addAction(commands->action(Command::copyTimes));

    connect(m_suggest, &QPushButton::clicked, m_state, &QuickShareState::suggestBest);
    connect(m_copyLink, &QPushButton::clicked, m_state, &QuickShareState::copyShareLink);
    connect(m_copyTimes, &QPushButton::clicked, m_state, &QuickShareState::copyTimes);
    // activated comes from the user's choice; the picker's item data holds the type's slug, which
    // the state loads.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_state->chooseType(m_picker->itemData(index).toString());
    });

    connect(m_state, &QuickShareState::typeSlugChanged, this, &QuickShareView::showTypeSlug);
    // A load empties the times, then brings the new ones: the days follow once it ends.
    connect(m_state, &QuickShareState::loadingChanged, this, [this] {
        showDays();
        showContent();
    });
    connect(m_state, &QuickShareState::errorChanged, this, &QuickShareView::showContent);
    // State's run sets the slots while loading is still true, so showDays returns early here; the
    // rebuild happens on the loadingChanged that follows.
    connect(m_state, &QuickShareState::slotsChanged, this, [this] {
        showDays();
        showContent();
    });
    connect(m_state, &QuickShareState::pickedChanged, this, &QuickShareView::showPicked);
    connect(m_state, &QuickShareState::linkChanged, this, &QuickShareView::showLink);
    // m_alert may be empty, hence the check before calling it.
    connect(m_state, &QuickShareState::pickRefused, this, [this] {
        if (m_alert)
            m_alert();
    });
    connect(m_state, &QuickShareState::closeRequested, this, [this] {
        // Closing from inside the button's own click: let the click finish first.
        QMetaObject::invokeMethod(this, [this] { window()->close(); }, Qt::QueuedConnection);
    });
    // Every new snapshot may bring other active types, so the picker is refilled.
    if (m_model)
        connect(m_model, &AppModel::snapshotChanged, this, &QuickShareView::fillTypes);

    // The state may already hold values, so every part is shown once before any signal arrives.
    fillTypes();
    showContent();
    showPicked();
    showLink();
}

QuickShareView::~QuickShareView() = default;

// Needs m_state and m_content to exist already; Retry calls load, which replaces any running load.
QWidget *QuickShareView::buildErrorPage()
{
    auto *page = new QWidget(m_content);
    page->setObjectName(QStringLiteral("shareError"));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(6);
    layout->addStretch();
    auto *symbol = new QLabel(page);
    Icons::apply(symbol, QStringLiteral("wifi.exclamationmark"), Style::largeTitle().pointSizeF() * 1.4,
                 Style::secondaryText);
    symbol->setAccessibleName(QString());
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Couldn't load times"), page);
    title->setObjectName(QStringLiteral("shareErrorTitle"));
    title->setFont(Style::weighted(Style::title3(), QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_errorText = new QLabel(page);
    m_errorText->setObjectName(QStringLiteral("shareErrorText"));
    // The service's words, never markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setFont(Style::callout());
    Style::setForeground(m_errorText, Style::secondaryText);
    layout->addWidget(m_errorText);
    auto *retry = new QPushButton(QStringLiteral("Retry"), page);
    retry->setObjectName(QStringLiteral("shareRetry"));
    connect(retry, &QPushButton::clicked, m_state, &QuickShareState::load);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// A spontaneous show comes from the window system, such as un-minimizing; only a show made by the
// application starts the state, so restoring the window does not reload.
void QuickShareView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_state->appear();
}

// The running load is stopped before the window closes, so nothing it brings is written
// afterwards.
void QuickShareView::closeEvent(QCloseEvent *event)
{
    m_state->disappear();
    QWidget::closeEvent(event);
}

// The picker's signals are blocked while items change, so a changed item never reaches chooseType;
// showTypeSlug then selects the state's slug again. Example: three items and two active types
// update the first two in place and remove the third.
void QuickShareView::fillTypes()
{
    const QList<EventType> types = m_model ? m_model->activeTypes() : QList<EventType>();
    const QSignalBlocker blocker(m_picker);
    // Items are changed in place so an open popup and the current choice survive.
    for (qsizetype i = 0; i < types.size(); ++i) {
        const QString label = QuickShareLogic::typeLabel(types[i]);
        if (i < m_picker->count()) {
            if (m_picker->itemText(int(i)) != label)
                m_picker->setItemText(int(i), label);
            if (m_picker->itemData(int(i)).toString() != types[i].slug)
                m_picker->setItemData(int(i), types[i].slug);
        } else {
            m_picker->addItem(label, types[i].slug);
        }
    }
    while (m_picker->count() > types.size())
        m_picker->removeItem(m_picker->count() - 1);
    showTypeSlug();
}

void QuickShareView::showTypeSlug()
{
    const QSignalBlocker blocker(m_picker);
    // findData returns -1 for a slug the list does not hold, which leaves no item selected.
    m_picker->setCurrentIndex(m_picker->findData(m_state->typeSlug()));
}

// Loading wins over an error, an error over an empty list, and only then are the days shown;
// Suggest Best 3 needs at least one slot.
void QuickShareView::showContent()
{
    QWidget *page = m_daysPage;
    if (m_state->loading())
        page = m_placeholder->parentWidget();
    else if (m_state->error())
        page = m_errorPage;
    else if (m_state->slots().isEmpty())
        page = m_empty;
    if (m_state->error())
        m_errorText->setText(*m_state->error());
    m_content->setCurrentWidget(page);
    m_suggest->setEnabled(!m_state->slots().isEmpty());
}

void QuickShareView::showDays()
{
    // While loading the slots are emptied, and the old sections stay behind the placeholder
    // instead of being torn down and rebuilt twice.
    if (m_state->loading())
        return;
    const QTimeZone zone = m_state->zone();
    const QList<Slot> &slots = m_state->slots();
    // Best starts are found over all slots, and each section checks its chips against the whole
    // set.
    const QSet<QDateTime> best = QuickShareLogic::bestIDs(slots, zone);
    const QList<QuickShareLogic::Day> days = QuickShareLogic::byDay(slots, zone);
    QList<QDate> dates;
    for (const QuickShareLogic::Day &day : days)
        dates.append(day.date);
    QWidget *container = m_daysLayout->parentWidget();
    const QList<Slot> &picked = m_state->picked();
    // The first callback makes a section for a new date; the second fills the section at index i
    // with days[i], the best starts and the current picks.
    m_sections.sync(
        dates,
        [this, container](qsizetype) {
            auto *section = new DaySection(container);
            // The tap captures the state, not the view, and toggles the slot there.
            section->flow()->setTap([state = m_state](const Slot &slot) { state->toggle(slot); });
            return section;
        },
        [&days, &zone, &best, &picked](QWidget *widget, qsizetype i) {
            auto *section = static_cast<DaySection *>(widget);
            section->display(days.at(i), zone);
            section->flow()->setBest(best);
            section->flow()->setPicked(picked);
        });
    // Sync may have added or removed chips, so the Tab order is redone after it.
    orderTabs();
}

void QuickShareView::orderTabs()
{
    // Times come and go after the buttons were made: Tab still reads the
    // window from the top, the type, the times day by day, then the buttons.
    QWidget *previous = m_picker;
    // Sections are read in the order m_sections holds them, chip by chip within each.
    for (QWidget *section : m_sections.widgets()) {
        for (TimeChip *chip : static_cast<DaySection *>(section)->flow()->chips()) {
            setTabOrder(previous, chip);
            previous = chip;
        }
    }
    for (QWidget *next : {static_cast<QWidget *>(m_suggest), static_cast<QWidget *>(m_copyLink),
                          static_cast<QWidget *>(m_copyTimes)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void QuickShareView::showPicked()
{
    const QList<Slot> &picked = m_state->picked();
    for (QWidget *section : m_sections.widgets())
        static_cast<DaySection *>(section)->flow()->setPicked(picked);
    const bool any = !picked.isEmpty();
    // With no picks the preview keeps its last text and is only hidden.
    if (any)
        m_preview->setText(m_state->shareText());
    m_previewShown->setShown(any);
    // Copy Times, and with it its Ctrl+C, is on only while something is picked.
    m_copyTimes->setEnabled(any);
}

void QuickShareView::showLink()
{
    // Copy Link stays off while the link is empty, like the state's own check in copyShareLink.
    m_copyLink->setEnabled(!m_state->link().isEmpty());
    // The preview ends with the link.
    if (!m_state->picked().isEmpty())
        m_preview->setText(m_state->shareText());
}
