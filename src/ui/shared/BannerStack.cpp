#include "ui/shared/BannerStack.h"

#include "ui/components/PageScroll.h"
#include "ui/components/Presence.h"
#include "ui/components/TabOrder.h"
#include "ui/components/Tween.h"
#include "ui/shared/BannerView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The most of its parent's height the stack takes before it scrolls.
constexpr qreal share = 1.0 / 3.0;

// The banners' column, as high as their texts need at the width the scroll
// area gives it. It claims no least height: that would be the sum of the
// banners' guesses at how their texts wrap, not what they need.
class BannerList : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), 0}; }
};

} // namespace

BannerStack::BannerStack(CommandRegistry *commands, const QMargins &margins, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_margins(margins)
    , m_scroll(new QScrollArea(this))
    , m_list(new BannerList(m_scroll))
{
    setObjectName(QStringLiteral("bannerStack"));
    // No layout of its own: the height it asks for is its own choice, not its banners' sum.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_scroll->setObjectName(QStringLiteral("bannerScroll"));
    PageScroll::prepare(m_scroll);
    m_list->setObjectName(QStringLiteral("bannerList"));
    auto *layout = new QVBoxLayout(m_list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scroll->setWidget(m_list);
    m_list->installEventFilter(this);
    m_boxes = KeyedChildren<QString, QWidget>(layout);
    m_boxes.setLeave([this](QWidget *box) { leave(box); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
    watchParent();
}

BannerView *BannerStack::viewOf(const QWidget *box)
{
    return box->findChild<BannerView *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<BannerView *> BannerStack::views() const
{
    QList<BannerView *> out;
    for (const QWidget *box : m_boxes.widgets())
        out.append(viewOf(box));
    return out;
}

void BannerStack::setEntries(const QList<BannerState::Entry> &entries)
{
    QList<QString> keys;
    for (const BannerState::Entry &entry : entries)
        keys.append(entry.key);
    QWidget *arrival = nullptr;
    m_boxes.sync(
        keys,
        [this, &entries, &arrival](qsizetype i) {
            QWidget *box = makeBox(entries.at(i));
            if (!arrival)
                arrival = box;
            return box;
        },
        [&entries](QWidget *box, qsizetype i) { viewOf(box)->setBanner(entries.at(i).banner); });
    if (arrival)
        showOnceIn(arrival);

    // The key goes to the first banner that offers a Retry: one above without
    // it (a former account's failure, a notice) does not take it away.
    BannerView *holder = nullptr;
    for (const QWidget *box : m_boxes.widgets()) {
        if (BannerView *view = viewOf(box); view->banner().retry) {
            holder = view;
            break;
        }
    }
    if (m_commands && holder != m_keyHolder) {
        if (m_keyHolder)
            m_keyHolder->setRetryKey(nullptr);
        if (holder)
            holder->setRetryKey(m_commands);
        m_keyHolder = holder;
    }
}

int BannerStack::wholeHeight(int width) const
{
    QLayout *column = m_list->layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
}

int BannerStack::heightForWidth(int width) const
{
    QLayout *column = m_list->layout();
    const int content = wholeHeight(width);
    const int room = this->room(width);
    if (content <= room)
        return content;
    // It scrolls: at rest it ends below a whole banner, and shows at least
    // the top one, beside the scroll bar.
    const int inner = width - m_scroll->verticalScrollBar()->sizeHint().width();
    int shown = 0;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (item->isEmpty())
            continue;
        const int height = item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        if (shown > 0 && shown + height > room)
            break;
        shown += height;
    }
    return shown;
}

void BannerStack::setRoom(std::optional<int> room)
{
    if (m_room == room)
        return;
    m_room = room;
    updateGeometry();
}

int BannerStack::room(int width) const
{
    if (m_room)
        return *m_room;
    const QWidget *parent = parentWidget();
    if (!parent)
        return QWIDGETSIZE_MAX;
    int room = int(std::lround(share * parent->height()));
    // What the parts beside it need at least stays theirs.
    if (auto *column = qobject_cast<QBoxLayout *>(parent->layout())) {
        int others = 0;
        int shown = 0;
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem *item = column->itemAt(i);
            if (item->isEmpty())
                continue;
            ++shown;
            if (item->widget() != this)
                others += item->hasHeightForWidth() ? item->minimumHeightForWidth(width)
                                                    : item->minimumSize().height();
        }
        const QMargins margins = column->contentsMargins();
        others += margins.top() + margins.bottom() + std::max(0, column->spacing()) * std::max(0, shown - 1);
        room = std::min(room, parent->height() - others);
    }
    return room;
}

QSize BannerStack::sizeHint() const
{
    const int width = m_list->sizeHint().width();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize BannerStack::minimumSizeHint() const
{
    return {m_list->minimumSizeHint().width(), 0};
}

void BannerStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

bool BannerStack::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

void BannerStack::watchParent()
{
    QWidget *now = parentWidget();
    if (now == m_parent)
        return;
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = now;
    if (m_parent)
        m_parent->installEventFilter(this);
    updateGeometry();
}

bool BannerStack::eventFilter(QObject *watched, QEvent *event)
{
    // The banners changed, or the height of the parent, which sets the stack's room.
    if ((watched == m_list && event->type() == QEvent::LayoutRequest)
        || (watched == m_parent && event->type() == QEvent::Resize
            && static_cast<QResizeEvent *>(event)->size().height()
                   != static_cast<QResizeEvent *>(event)->oldSize().height()))
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void BannerStack::showFocused(QWidget *focused)
{
    if (!focused || !m_list->isAncestorOf(focused))
        return;
    // The whole banner, not just the button: its text says what the button does.
    for (QWidget *box : m_boxes.widgets()) {
        if (box->isAncestorOf(focused)) {
            m_scroll->ensureWidgetVisible(box, 0, 0);
            return;
        }
    }
}

void BannerStack::showOnceIn(QWidget *box)
{
    // Once it has slid in, and the column around it has been laid out.
    const auto show = [this, box = QPointer<QWidget>(box)] {
        QTimer::singleShot(0, this, [this, box] {
            // The keyboard on another banner keeps it in view.
            const QWidget *focused = QApplication::focusWidget();
            if (box && box->objectName() == QLatin1String("bannerBox") && !(focused && m_list->isAncestorOf(focused)))
                m_scroll->ensureWidgetVisible(box, 0, 0);
        });
    };
    Tween *slide = box->findChild<Presence *>(QString(), Qt::FindDirectChildrenOnly)->tween();
    if (slide->isRunning())
        connect(slide, &Tween::settled, this, show, Qt::SingleShotConnection);
    else
        show();
}

QWidget *BannerStack::makeBox(const BannerState::Entry &entry)
{
    auto *box = new QWidget(m_list);
    box->setObjectName(QStringLiteral("bannerBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(m_margins);
    auto *view = new BannerView(entry.banner, nullptr, box);
    layout->addWidget(view);
    // A key names one entry for as long as it shows.
    const QString key = entry.key;
    connect(view, &BannerView::retryRequested, this, [this, key] { Q_EMIT retryRequested(key); });
    connect(view, &BannerView::dismissRequested, this, [this, key] { Q_EMIT dismissRequested(key); });
    connect(view, &BannerView::discardRequested, this, &BannerStack::discardRequested);
    connect(view, &BannerView::signInRequested, this, &BannerStack::signInRequested);
    // Slides down while fading in, moving what lies below along.
    (new Presence(box, Presence::Slide::height))->setShown(true);
    return box;
}

void BannerStack::leave(QWidget *box)
{
    TabOrder::leave(m_keyboardRoot ? m_keyboardRoot.data() : window(), box);
    // On its way out it does nothing and takes no keyboard: its entry is gone.
    disconnect(viewOf(box), nullptr, this, nullptr);
    for (QWidget *part : box->findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
    box->setObjectName(QStringLiteral("leavingBannerBox"));
    // Leaves the way it came; the click that let it go may still be on the stack, so no direct delete.
    auto *presence = box->findChild<Presence *>(QString(), Qt::FindDirectChildrenOnly);
    connect(presence->tween(), &Tween::settled, box, &QObject::deleteLater);
    presence->setShown(false);
}
