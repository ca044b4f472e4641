#include "ui/tray/TrayPopover.h"

#include "app/AppModel.h"
#include "core/logic/DateText.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AppIcon.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/Presence.h"
#include "ui/components/Style.h"
#include "ui/components/Tween.h"
#include "ui/components/TypeDot.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Width = 340;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
    Style::setForeground(label, Style::secondaryText(parent));
    return label;
}

// A child's layout hears of a change below it only once its widget shows, so
// the popover's size before its first show leaves out whatever was added since
// it was built (the link cells). Settled deepest first, the sizes they report
// are the ones it will show with.
void settleLayouts(QWidget *widget)
{
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            settleLayouts(child);
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

void setIfDifferent(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

TrayPopover::TrayPopover(AppModel *model, CommandRegistry *commands, bool asPopup, QWidget *parent)
    : QWidget(parent, asPopup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Tool | Qt::FramelessWindowHint)
    , m_model(model)
    , m_commands(commands)
    , m_asPopup(asPopup)
{
    setObjectName(QStringLiteral("trayPopover"));
    setWindowTitle(QStringLiteral("Brindaro"));
    setWindowIcon(AppIcon::icon());
    setFixedWidth(Width);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(makeHeader());
    layout->addWidget(makeContent());
    layout->addWidget(divider(this));
    layout->addWidget(makeFooter());

    // The popover's own Ctrl+S.
    addAction(commands->action(Command::trayShare));

    for (auto shown : {&AppModel::snapshotChanged, &AppModel::ticked, &AppModel::needsSignInChanged,
                       &AppModel::bannerChanged, &AppModel::canActChanged})
        connect(model, shown, this, &TrayPopover::refresh);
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
    Style::setForeground(m_date, Style::secondaryText(this));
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
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_bannerBox = new QWidget(m_content);
    auto *bannerLayout = new QVBoxLayout(m_bannerBox);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bannerBox);
    m_bannerShown = new Presence(m_bannerBox, Presence::Slide::height);

    m_card = new NextMeetingCard(m_model, m_commands, std::nullopt, true, m_content);
    m_card->setObjectName(QStringLiteral("popoverNextMeeting"));
    layout->addWidget(m_card);

    auto *today = new QWidget(m_content);
    today->setObjectName(QStringLiteral("popoverToday"));
    auto *todayLayout = new QVBoxLayout(today);
    todayLayout->setContentsMargins(0, 0, 0, 0);
    todayLayout->setSpacing(6);
    todayLayout->addWidget(sectionHeading(QStringLiteral("Today"), today));
    m_noMeetings = new QLabel(QStringLiteral("No meetings today \U0001F389"), today);
    m_noMeetings->setObjectName(QStringLiteral("noMeetingsToday"));
    m_noMeetings->setFont(Style::callout());
    m_noMeetings->setContentsMargins(0, 4, 0, 4);
    Style::setForeground(m_noMeetings, Style::secondaryText(this));
    todayLayout->addWidget(m_noMeetings);
    m_timeline = new TimelineList(m_model, {}, today);
    m_timeline->setObjectName(QStringLiteral("popoverTimeline"));
    todayLayout->addWidget(m_timeline);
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
    connect(shareButton, &QPushButton::clicked, share, &QAction::trigger);
    connect(share, &QAction::triggered, this, &QWidget::hide);
    layout->addWidget(shareButton);

    m_caption = new QLabel(m_content);
    m_caption->setObjectName(QStringLiteral("popoverCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setFont(Style::caption());
    Style::setForeground(m_caption, Style::successText(m_content));
    layout->addWidget(m_caption);
    m_captionShown = new Presence(m_caption, Presence::Slide::height);
    // The popover's height follows both while they come and go.
    for (Presence *presence : {m_bannerShown, m_captionShown}) {
        connect(presence->tween(), &Tween::stepped, this, [this] {
            if (isVisible())
                fitToContent();
        });
    }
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
    setIfDifferent(m_date, DateText::fromSkeleton(now, QStringLiteral("EEEEMMMd")));

    const TrayLogic::Parts parts = TrayLogic::parts(m_model->needsSignIn(), m_model->account().has_value(),
                                                    m_model->banner());
    if (parts.signIn && !m_signIn) {
        m_signIn = new SignInPanel(m_model, this);
        m_signIn->setObjectName(QStringLiteral("popoverSignIn"));
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_signIn);
        m_signIn->show();
    } else if (!parts.signIn && m_signIn) {
        // Done with: a sign-out later gets a fresh panel, not one still saying "Signed in".
        m_signIn->hide();
        m_signIn->deleteLater();
        m_signIn = nullptr;
    }
    m_content->setVisible(!parts.signIn);
    if (parts.signIn) {
        if (isVisible())
            fitToContent();
        return;
    }

    updateBanner();
    m_bannerShown->setShown(parts.banner);
    // A leaving caption keeps its text while it fades.
    if (parts.caption)
        setIfDifferent(m_caption, m_model->banner()->message);
    m_captionShown->setShown(parts.caption);

    const BookingSelection upcoming = m_model->upcoming();
    m_card->setBooking(upcoming.isEmpty() ? std::nullopt : std::optional<Booking>(upcoming.first()));
    const QList<Booking> today = m_model->today();
    m_noMeetings->setVisible(today.isEmpty());
    m_timeline->setVisible(!today.isEmpty());
    m_timeline->setBookings(today);
    updateCells();
    // The height follows the content; the width stays.
    if (isVisible())
        fitToContent();
}

void TrayPopover::updateBanner()
{
    const auto &banner = m_model->banner();
    if (!banner || banner->kind == Banner::Kind::info)
        return;
    if (m_banner) {
        m_banner->setBanner(*banner);
        return;
    }
    // Not the main window's Retry: that one holds the retry key.
    m_banner = new BannerView(*banner, nullptr, m_bannerBox);
    m_banner->setObjectName(QStringLiteral("popoverBanner"));
    m_bannerBox->layout()->addWidget(m_banner);
    connect(m_banner, &BannerView::retryRequested, m_model, &AppModel::retry);
    connect(m_banner, &BannerView::discardRequested, m_model, &AppModel::discardUnsavedChanges);
    connect(m_banner, &BannerView::dismissRequested, this, [this] { m_model->setBanner(std::nullopt); });
    // Signing in again happens in the main window, over the cached pages.
    connect(m_banner, &BannerView::signInRequested, this, [this] {
        hide();
        m_commands->action(Command::signIn)->trigger();
    });
}

QPushButton *TrayPopover::makeCell(const EventType &type)
{
    auto *cell = new QPushButton(m_grid);
    cell->setObjectName(QStringLiteral("linkCell"));
    cell->setFlat(true);
    cell->setCursor(Qt::PointingHandCursor);
    const QColor fill = Style::withAlpha(Style::quaternaryFill(this), Style::quaternaryFill(this).alphaF() * 0.5);
    cell->setStyleSheet(QStringLiteral("QPushButton#linkCell { background: rgba(%1, %2, %3, %4); border: none;"
                                       " border-radius: 7px; }")
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alphaF()));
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
    Style::setForeground(minutes, Style::secondaryText(this));
    for (QWidget *child : {static_cast<QWidget *>(dot), static_cast<QWidget *>(title), static_cast<QWidget *>(minutes)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(dot);
    layout->addWidget(title, 1);
    layout->addWidget(minutes);
    cell->setMinimumHeight(layout->sizeHint().height());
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
    m_cellTypes.clear();
    for (const EventType &type : types) {
        ids.append(type.id);
        m_cellTypes.insert(type.id, type);
    }
    m_cells.sync(
        ids, [this, &types](qsizetype i) { return makeCell(types.at(i)); },
        [this, &types](QPushButton *cell, qsizetype i) {
            const EventType &type = types.at(i);
            // A link copies the account in use's handle: not while that account is unknown.
            cell->setEnabled(m_model->canAct());
            const QString name = TrayLogic::copyName(type.title);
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
    m_icon = icon;
    m_pointer = pointer;
    refresh();
    fitToContent();
    place();
    show();
    raise();
    activateWindow();
}

void TrayPopover::fitToContent()
{
    ensurePolished();
    settleLayouts(this);
    // Not adjustSize(): that asks the height at the hint's width, not this one,
    // and caps it at two thirds of the screen.
    QLayout *box = layout();
    resize(Width, box->hasHeightForWidth() ? box->totalHeightForWidth(Width) : box->totalSizeHint().height());
}

void TrayPopover::place()
{
    QScreen *screen = QGuiApplication::screenAt(m_icon.isValid() ? m_icon.center() : m_pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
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
    return QWidget::event(event);
}
