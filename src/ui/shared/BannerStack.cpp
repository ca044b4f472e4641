#include "ui/shared/BannerStack.h"

#include "ui/components/Presence.h"
#include "ui/components/TabOrder.h"
#include "ui/components/Tween.h"
#include "ui/shared/BannerView.h"

#include <QVBoxLayout>

BannerStack::BannerStack(CommandRegistry *commands, const QMargins &margins, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_margins(margins)
{
    setObjectName(QStringLiteral("bannerStack"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_boxes = KeyedChildren<QString, QWidget>(layout);
    m_boxes.setLeave([this](QWidget *box) { leave(box); });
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
    m_boxes.sync(
        keys, [this, &entries](qsizetype i) { return makeBox(entries.at(i)); },
        [&entries](QWidget *box, qsizetype i) { viewOf(box)->setBanner(entries.at(i).banner); });

    BannerView *top = m_boxes.isEmpty() ? nullptr : viewOf(m_boxes.widgets().first());
    if (m_commands && top != m_keyHolder) {
        if (m_keyHolder)
            m_keyHolder->setRetryKey(nullptr);
        if (top)
            top->setRetryKey(m_commands);
        m_keyHolder = top;
    }
}

QWidget *BannerStack::makeBox(const BannerState::Entry &entry)
{
    auto *box = new QWidget(this);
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
