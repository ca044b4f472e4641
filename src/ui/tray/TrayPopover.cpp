/*
 * Builds the tray popover once and then keeps it in step with AppModel: refresh reads the clock,
 * banners, sign-in state, upcoming and today's bookings and active event types, and hands the
 * decisions to TrayLogic. fitToContent sets the width from TrayLogic::popoverWidth and splits the
 * screen's free height between today's list and the banners with TrayLogic::heights. place then
 * moves it with TrayLogic::popoverPosition. showAt stores the icon and pointer that anchorScreen
 * and place read later, and runs refresh, fit, place and show in that order. Layout requests from
 * inside queue one fit for the next event-loop turn, and each resize places it again.
 */
#include "ui/tray/TrayPopover.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AppIcon.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Presence.h"
#include "ui/components/Style.h"
#include "ui/components/Tween.h"
#include "ui/components/TypeDot.h"
#include "ui/components/PageScroll.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shared/NextMeetingCard.h"
#include "ui/shared/SignInPanel.h"
#include "ui/shared/TimelineList.h"
#include "ui/tray/TrayLogic.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The same value serves as the popover's layout margins, is added twice to the header, footer and
// banner widths in contentWidth, and is taken off twice to get the inner width in fitToContent, so
// those figures stay consistent.
constexpr int Margin = 14;
// Today's list keeps at least this many rows in view before the banners give way.
constexpr int LeastRows = 2;

// A sunken horizontal rule, used above the links and above the footer.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Used for the "Today" and "Copy a link" headings: caption font at demibold, in the secondary text
// colour.
QLabel *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
    Style::setForeground(label, Style::secondaryText);
    return label;
}

// A child's layout hears of a change below it only once its widget shows, so
// the popover's size before its first show leaves out whatever was added since
// it was built (the link cells). Settled deepest first, the sizes they report
// are the ones it will show with.
void settleLayouts(QWidget *widget)
{
    // Hidden children and separate windows are skipped, so a hidden part such as the content
    // during sign-in adds nothing to the measured height.
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            settleLayouts(child);
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

// refresh runs on every tick, so labels are written only when their text actually changes.
void setIfDifferent(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

// A popup closes by itself on a click outside it; the tool-window form relies on event() to hide
// it when it is deactivated.
TrayPopover::TrayPopover(AppModel *model, CommandRegistry *commands, bool asPopup, QWidget *parent)
    : QWidget(parent, asPopup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint)
    , m_model(model)
    , m_commands(commands)
    , m_asPopup(asPopup)
{
    setObjectName(QStringLiteral("trayPopover"));
    setWindowTitle(QStringLiteral("Brindaro"));
    setWindowIcon(AppIcon::icon());
    // A starting width only; fitToContent replaces it with contentWidth before the popover shows.
    setFixedWidth(baseWidth);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(12);
    // Its size is its own business (fitToContent): the layout's least height
    // would be a guess at how its texts wrap, and could exceed the screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The header and footer are kept for their size hints in contentWidth. The order matters:
    // refresh inserts the sign-in panel at index 1, right after the header and in front of the
    // content.
    layout->addWidget(m_header = makeHeader());
    layout->addWidget(makeContent());
    layout->addWidget(divider(this));
    layout->addWidget(m_footer = makeFooter());

    // The popover's own Ctrl+S.
    addAction(commands->action(Command::trayShare));

    // Any of these five signals reruns the whole refresh, which writes only what has changed.
    for (auto shown : {&AppModel::snapshotChanged, &AppModel::ticked, &AppModel::needsSignInChanged,
                       &AppModel::bannerChanged, &AppModel::canActChanged})
        connect(model, shown, this, &TrayPopover::refresh);
    // Fills everything before the first show, so showAt starts from current content.
    refresh();
}

QWidget *TrayPopover::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("popoverHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(header);
    icon->setPixmap(AppIcon::icon().pixmap(22, 22));
    icon->setFixedSize(22, 22);
    Decorative::mark(icon);
    auto *name = new QLabel(QStringLiteral("Brindaro"), header);
    name->setFont(Style::headline());
    m_date = new QLabel(header);
    m_date->setObjectName(QStringLiteral("popoverDate"));
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFont(Style::caption());
    Style::setForeground(m_date, Style::secondaryText);
    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(m_date);
    return header;
}

QWidget *TrayPopover::makeContent()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("popoverContent"));
    auto *outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Each banner brings its own space below it, so none is left when none shows.
    // Not the main window's Retry: that one holds the retry key.
    m_banners = new BannerStack(nullptr, QMargins(0, 0, 0, 12), m_content);
    m_banners->setObjectName(QStringLiteral("popoverBanners"));
    m_banners->setKeyboardRoot(this);
    outer->addWidget(m_banners);
    // The model's answer comes back through bannerChanged, which reruns refresh and hands the new
    // entries to setEntries.
    connect(m_banners, &BannerStack::retryRequested, m_model, &AppModel::retryBanner);
    connect(m_banners, &BannerStack::dismissRequested, m_model, &AppModel::dismissBanner);
    connect(m_banners, &BannerStack::discardRequested, m_model, &AppModel::discardUnsavedChanges);
    // Signing in again happens in the main window, over the cached pages.
    connect(m_banners, &BannerStack::signInRequested, this, [this] {
        // Hidden before the command runs, so the popover does not stay over the main window.
        hide();
        m_commands->action(Command::signIn)->trigger();
    });

    auto *body = new QWidget(m_content);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    outer->addWidget(body);

    m_card = new NextMeetingCard(m_model, m_commands, std::nullopt, true, m_content);
    m_card->setObjectName(QStringLiteral("popoverNextMeeting"));
    layout->addWidget(m_card);

    auto *today = new QWidget(m_content);
    today->setObjectName(QStringLiteral("popoverToday"));
    auto *todayLayout = new QVBoxLayout(today);
    todayLayout->setContentsMargins(0, 0, 0, 0);
    todayLayout->setSpacing(6);
    todayLayout->addWidget(sectionHeading(QStringLiteral("Today"), today));
    // Only one of this label and the scrolling list shows at a time; refresh switches them on
    // whether today has bookings.
    m_noMeetings = new QLabel(QStringLiteral("No meetings today \U0001F389"), today);
    m_noMeetings->setObjectName(QStringLiteral("noMeetingsToday"));
    m_noMeetings->setFont(Style::callout());
    m_noMeetings->setContentsMargins(0, 4, 0, 4);
    Style::setForeground(m_noMeetings, Style::secondaryText);
    todayLayout->addWidget(m_noMeetings);
    // On a busy day the list scrolls, so the parts below it stay on screen.
    m_todayScroll = new QScrollArea(today);
    m_todayScroll->setObjectName(QStringLiteral("popoverTodayScroll"));
    PageScroll::prepare(m_todayScroll);
    m_timeline = new TimelineList(m_model, {}, m_todayScroll);
    m_timeline->setObjectName(QStringLiteral("popoverTimeline"));
    m_todayScroll->setWidget(m_timeline);
    // Its height is set with the popover's (fitToContent).
    m_todayScroll->setFixedHeight(0);
    todayLayout->addWidget(m_todayScroll);
    layout->addWidget(today);

    layout->addWidget(divider(m_content));

    auto *links = new QWidget(m_content);
    links->setObjectName(QStringLiteral("popoverLinks"));
    auto *linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->setSpacing(6);
    linksLayout->addWidget(sectionHeading(QStringLiteral("Copy a link"), links));
    m_grid = new QWidget(links);
    m_grid->setObjectName(QStringLiteral("linkGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setVerticalSpacing(6);
    // Equal stretch gives each of the two columns half of the row's spare width.
    m_gridLayout->setColumnStretch(0, 1);
    m_gridLayout->setColumnStretch(1, 1);
    m_gridLayout->setColumnMinimumWidth(0, 10);
    m_gridLayout->setColumnMinimumWidth(1, 10);
    m_cells = KeyedChildren<QString, QPushButton>(m_gridLayout, 2);
    linksLayout->addWidget(m_grid);
    layout->addWidget(links);

    QAction *share = m_commands->action(Command::trayShare);
    auto *shareButton = new QPushButton(Icons::icon(QStringLiteral("paperplane.fill"), Qt::white), share->text(), m_content);
    shareButton->setObjectName(QStringLiteral("popoverShare"));
    shareButton->setMinimumHeight(36);
    // The popover's one prominent button, spanning its width.
    Style::makeProminent(shareButton);
    shareButton->setToolTip(share->toolTip());
    // The action hides the popover when triggered, whether from this button or from the popover's
    // Ctrl+S.
    connect(shareButton, &QPushButton::clicked, share, &QAction::trigger);
    connect(share, &QAction::triggered, this, &QWidget::hide);
    layout->addWidget(shareButton);

    m_caption = new QLabel(m_content);
    m_caption->setObjectName(QStringLiteral("popoverCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setFont(Style::caption());
    Style::setForeground(m_caption, Style::successText);
    layout->addWidget(m_caption);
    m_captionShown = new Presence(m_caption, Presence::Slide::height);
    // The popover's height follows it while it comes and goes.
    connect(m_captionShown->tween(), &Tween::stepped, this, [this] {
        // A hidden popover is not sized here; showAt fits it anyway before showing.
        if (isVisible())
            fitToContent();
    });
    return m_content;
}

QWidget *TrayPopover::makeFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("popoverFooter"));
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);

    auto button = [footer](const QString &name, const QString &symbol, const QString &text, const QString &tip,
                           const QString &accessible) {
        auto *b = new QToolButton(footer);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(Icons::icon(symbol));
        b->setIconSize(QSize(16, 16));
        // Only the open button gets text beside its icon; the rest are icon-only, so their tooltip
        // and accessible name carry the meaning.
        if (!text.isEmpty()) {
            b->setText(text);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        b->setToolTip(tip);
        b->setAccessibleName(accessible);
        return b;
    };
    QToolButton *open = button(QStringLiteral("popoverOpen"), QStringLiteral("macwindow"),
                               QStringLiteral("Open Brindaro"), QString(), QStringLiteral("Open Brindaro"));
    QToolButton *refresh = button(QStringLiteral("popoverRefresh"), QStringLiteral("arrow.clockwise"), QString(),
                                  QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    QToolButton *settings = button(QStringLiteral("popoverSettings"), QStringLiteral("gearshape"), QString(),
                                   QStringLiteral("Settings"), QStringLiteral("Settings"));
    QToolButton *quit = button(QStringLiteral("popoverQuit"), QStringLiteral("power"), QString(),
                               QStringLiteral("Quit Brindaro"), QStringLiteral("Quit"));
    layout->addWidget(open);
    layout->addStretch();
    layout->addWidget(refresh);
    layout->addWidget(settings);
    layout->addWidget(quit);

    // Open and settings hide the popover before triggering their command. Refresh and quit trigger
    // directly.
    connect(open, &QToolButton::clicked, this, [this] {
        hide();
        m_commands->action(Command::openMain)->trigger();
    });
    // Never disabled: a press while a refresh runs reaches the command, which is off then.
    connect(refresh, &QToolButton::clicked, m_commands->action(Command::refresh), &QAction::trigger);
    connect(settings, &QToolButton::clicked, this, [this] {
        hide();
        m_commands->action(Command::settings)->trigger();
    });
    connect(quit, &QToolButton::clicked, m_commands->action(Command::quit), &QAction::trigger);
    return footer;
}

void TrayPopover::refresh()
{
    const QDateTime now = m_model->clock().now();
    // Weekday, month and day of the model's clock, laid out for the locale.
    setIfDifferent(m_date, DateText::fromSkeleton(now, QStringLiteral("EEEEMMMd")));

    const TrayLogic::Parts parts = TrayLogic::parts(m_model->needsSignIn(), m_model->account().has_value(),
                                                    m_model->banners());
    // The panel is made only when sign-in is needed. It goes in at layout index 1 so it takes the
    // content's place under the header.
    if (parts.signIn && !m_signIn) {
        m_signIn = new SignInPanel(m_model, this);
        m_signIn->setObjectName(QStringLiteral("popoverSignIn"));
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_signIn);
        m_signIn->show();
    } else if (!parts.signIn && m_signIn) {
        // Done with: a sign-out later gets a fresh panel, not one still saying "Signed in".
        m_signIn->hide();
        // deleteLater, then the pointer is cleared, so the next sign-in need builds a new panel.
        m_signIn->deleteLater();
        m_signIn = nullptr;
    }
    // contentWidth and fitToContent both check whether the content is hidden to tell the sign-in
    // form from the full one.
    m_content->setVisible(!parts.signIn);
    if (parts.signIn) {
        if (isVisible())
            fitToContent();
        // While signing in, the banners, card, list and cells are left as they were; the next
        // refresh without sign-in brings them up to date.
        return;
    }

    m_banners->setEntries(parts.banners);
    // A leaving caption keeps its text while it fades.
    if (parts.caption)
        setIfDifferent(m_caption, *parts.caption);
    // Drives the caption's slide; a caption of nullopt starts it leaving.
    m_captionShown->setShown(parts.caption.has_value());

    const BookingSelection upcoming = m_model->upcoming();
    // The card gets the first upcoming booking, or nothing when there is none.
    m_card->setBooking(upcoming.isEmpty() ? std::nullopt : std::optional<Booking>(upcoming.first()));
    const QList<Booking> today = m_model->today();
    m_noMeetings->setVisible(today.isEmpty());
    m_todayScroll->setVisible(!today.isEmpty());
    m_timeline->setBookings(today);
    // The link cells follow the model's active types on every refresh.
    updateCells();
    // The size follows the content.
    if (isVisible())
        fitToContent();
}

// updateCells finds the dot, title and minutes again by these object names, so the names here and
// there must match.
QPushButton *TrayPopover::makeCell(const EventType &type)
{
    auto *cell = new QPushButton(m_grid);
    cell->setObjectName(QStringLiteral("linkCell"));
    cell->setFlat(true);
    cell->setCursor(Qt::PointingHandCursor);
    PaletteFollow::setStyleSheet(cell, [](const QWidget *surroundings) {
        const QColor faint = Style::quaternaryFill(surroundings);
        // Half of the quaternary fill's alpha: a fill of alpha 0.2 gives a cell background of 0.1.
        const QColor fill = Style::withAlpha(faint, faint.alphaF() * 0.5);
        return QStringLiteral("QPushButton#linkCell { background: rgba(%1, %2, %3, %4); border: none;"
                              " border-radius: 7px; }")
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alphaF());
    });
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto *dot = new TypeDot(QColor(), 9, cell);
    dot->setObjectName(QStringLiteral("cellDot"));
    auto *title = new ElidedLabel(cell);
    title->setObjectName(QStringLiteral("cellTitle"));
    title->setFont(Style::callout());
    auto *minutes = new QLabel(cell);
    minutes->setObjectName(QStringLiteral("cellMinutes"));
    minutes->setFont(Style::callout());
    // Read on the popover: the cell's style sheet fills its own palette's window.
    Style::setForeground(minutes, [this](const QWidget *) { return Style::secondaryText(this); });
    // Clicks go through the children to the button underneath, so the whole cell is one target.
    for (QWidget *child : {static_cast<QWidget *>(dot), static_cast<QWidget *>(title), static_cast<QWidget *>(minutes)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(dot);
    layout->addWidget(title, 1);
    layout->addWidget(minutes);
    // The cell is at least as tall as its dot, title and minutes together with their margins.
    cell->setMinimumHeight(layout->sizeHint().height());
    // Only the id is captured. The type is looked up when clicked, so a cell kept across refreshes
    // copies the current version, and one whose type has gone copies nothing.
    const QString id = type.id;
    connect(cell, &QPushButton::clicked, this, [this, id] {
        const auto it = m_cellTypes.constFind(id);
        if (it != m_cellTypes.constEnd())
            m_model->copyLink(*it);
    });
    return cell;
}

void TrayPopover::updateCells()
{
    const QList<EventType> types = m_model->activeTypes();
    QList<QString> ids;
    // Rebuilt from scratch each time, so it holds exactly the active types the clicks look up.
    m_cellTypes.clear();
    for (const EventType &type : types) {
        ids.append(type.id);
        m_cellTypes.insert(type.id, type);
    }
    // The first lambda makes the cell for types[i] and the second brings an existing cell up to
    // date with types[i]. Both index types in step with ids.
    m_cells.sync(
        ids, [this, &types](qsizetype i) { return makeCell(types.at(i)); },
        [this, &types](QPushButton *cell, qsizetype i) {
            const EventType &type = types.at(i);
            // A link copies the account in use's handle: not while that account is unknown.
            cell->setEnabled(m_model->canAct());
            const QString name = TrayLogic::copyName(type.title);
            // Only set when it changes, since this runs on every refresh.
            if (cell->accessibleName() != name)
                cell->setAccessibleName(name);
            cell->findChild<TypeDot *>(QStringLiteral("cellDot"))->setColor(HexColor::fromHex(type.colorHex));
            cell->findChild<ElidedLabel *>(QStringLiteral("cellTitle"))->setFullText(type.title);
            setIfDifferent(cell->findChild<QLabel *>(QStringLiteral("cellMinutes")), TrayLogic::minutesText(type.minutes));
        });
}

QList<QPushButton *> TrayPopover::linkCells() const
{
    return m_cells.widgets();
}

void TrayPopover::showAt(const QRect &icon, const QPoint &pointer)
{
    // Kept for anchorScreen and place, which later resizes also use.
    m_icon = icon;
    m_pointer = pointer;
    // Refresh first so the sizes reflect current content, fit before place because place uses
    // size(), and show last so it appears already in position.
    refresh();
    fitToContent();
    place();
    show();
    raise();
    activateWindow();
}

int TrayPopover::contentWidth()
{
    QList<int> banners;
    // Banners count toward the width only while the content shows; during sign-in only the header
    // and footer do.
    if (!m_content->isHidden()) {
        for (const BannerView *view : m_banners->views())
            banners.append(view->wholeWidth() + 2 * Margin);
    }
    return TrayLogic::popoverWidth(baseWidth, Style::body().pointSizeF(), m_header->sizeHint().width() + 2 * Margin,
                                   m_footer->sizeHint().width() + 2 * Margin, banners);
}

void TrayPopover::fitToContent()
{
    // Style and fonts are applied before any size hint is read.
    ensurePolished();
    const int width = contentWidth();
    setFixedWidth(width);
    // The width the banners and timeline get inside the margins: 340 gives 312.
    const int inner = width - 2 * Margin;
    QLayout *box = layout();
    const auto total = [this, box, width] {
        // Settled again on each call, because the list's fixed height and the banners' room set
        // between the two calls change the hints.
        settleLayouts(this);
        // Not adjustSize(): that asks the height at the hint's width, not this one,
        // and caps it at two thirds of the screen.
        return box->hasHeightForWidth() ? box->totalHeightForWidth(width) : box->totalSizeHint().height();
    };
    QScreen *screen = anchorScreen();
    // With no screen at all there is no cap on the height.
    const int room = screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
    if (m_content->isHidden()) {
        // Sign-in form: just the layout's height, capped by the screen's free height.
        resize(width, std::min(total(), room));
        return;
    }

    // What the parts around today's list and the banners take, and what
    // those two need whole; past the screen's free height, today's list
    // gives way first, then the banners. Sizes are set only where they
    // change, so a fit asks for no other.
    const bool listShown = !m_todayScroll->isHidden();
    // The scroll's fixed height is also its minimum, so this is what the list takes now.
    const int shownList = listShown ? m_todayScroll->minimumHeight() : 0;
    const int shownBanners = m_banners->heightForWidth(inner);
    // Whatever is neither list nor banners: a total of 700 with a list of 200 and banners of 80
    // leaves 420.
    const int others = total() - shownList - shownBanners;
    const int list = !listShown                        ? 0
                     : m_timeline->hasHeightForWidth() ? m_timeline->heightForWidth(inner)
                                                       : m_timeline->sizeHint().height();
    const int banners = m_banners->wholeHeight(inner);
    // At least 1, so the division below never divides by zero. With no bookings the list is hidden
    // and its need is 0 anyway.
    const qsizetype rows = std::max<qsizetype>(1, m_timeline->bookings().size());
    const TrayLogic::Heights shared =
        TrayLogic::heights(room, others, list, int(std::min<qsizetype>(LeastRows, rows) * list / rows), banners);
    // A hidden scroll keeps its old height; it counts as 0 above.
    if (listShown)
        m_todayScroll->setFixedHeight(shared.list);
    m_banners->setRoom(shared.banners);
    resize(width, std::min(total(), room));
}

void TrayPopover::scheduleFit()
{
    // Many layout requests in one turn cost a single fit. A hidden popover is skipped because
    // showAt fits it anyway.
    if (m_fitQueued || !isVisible())
        return;
    m_fitQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_fitQueued = false;
        // Checked again, because the popover may have been hidden before the timer ran.
        if (isVisible())
            fitToContent();
    });
}

QScreen *TrayPopover::anchorScreen() const
{
    // The screen under the icon's centre, or under the pointer when the icon geometry is invalid.
    // Failing that, the primary screen, which may itself be null.
    QScreen *screen = QGuiApplication::screenAt(m_icon.isValid() ? m_icon.center() : m_pointer);
    return screen ? screen : QGuiApplication::primaryScreen();
}

void TrayPopover::place()
{
    QScreen *screen = anchorScreen();
    if (!screen)
        return;
    // Both the free area and the full screen go to TrayLogic, which uses the gap between them to
    // find the tray's edge.
    move(TrayLogic::popoverPosition(m_icon, m_pointer, size(), screen->availableGeometry(), screen->geometry()));
}

void TrayPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Grown or shrunk while open (a banner coming, a layout settling): still
    // beside the icon, on screen.
    if (isVisible())
        place();
}

bool TrayPopover::event(QEvent *event)
{
    // The tool-window form closes when the focus goes elsewhere, as a popup would.
    if (!m_asPopup && event->type() == QEvent::WindowDeactivate)
        hide();
    // Something inside changed its size (a banner sliding in or out): the
    // popover follows, within its screen.
    if (event->type() == QEvent::LayoutRequest)
        scheduleFit();
    return QWidget::event(event);
}
