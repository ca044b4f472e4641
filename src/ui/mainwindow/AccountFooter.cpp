/*
 * Shows the current account at the foot of the sidebar: a gradient avatar with initials, a name
 * line, and a coloured dot beside a status line. refresh reads the account, loading, sign-in,
 * offline and calendar state from the model. It turns them into text and colour through the static
 * nameLine, initials and status, and it touches the children only when something shown has
 * changed. The constructor connects four model signals to refresh and calls it once. paintEvent
 * draws the footer's own rounded card behind the children.
 */
#include "ui/mainwindow/AccountFooter.h"

#include "app/AppModel.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/mainwindow/MainWindowLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

class Avatar : public QWidget {
public:
    explicit Avatar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(26, 26);
        Decorative::mark(this);
    }
    void setInitials(const QString &initials)
    {
        if (initials == m_initials)
            return;
        m_initials = initials;
        m_face = QPixmap();
        update();
    }
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Drawn once and copied from then on: Qt blends a gradient across its
        // thread pool, which woke every core whenever the footer moved.
        const qreal ratio = devicePixelRatioF();
        // Redrawn when setInitials has cleared the pixmap, or when the pixel ratio differs, as on
        // moving to another screen.
        if (m_face.isNull() || m_face.devicePixelRatio() != ratio)
            m_face = face(ratio);
        QPainter(this).drawPixmap(0, 0, m_face);
    }

private:
    QPixmap face(qreal ratio) const
    {
        // Sized in device pixels and tagged with the ratio so it maps onto the 26-by-26 widget; at
        // ratio 2 the pixmap is 52 by 52.
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, Style::orange());
        gradient.setColorAt(1, Style::pink());
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Qt::white);
        painter.setFont(Style::weighted(Style::caption(), QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
        return pixmap;
    }

    QString m_initials;
    QPixmap m_face;
};

class Dot : public QWidget {
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(6, 6);
        Decorative::mark(this);
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // Centred on the first line of the status beside it.
        painter.drawEllipse(QRectF(0, (height() - width()) / 2.0, width(), width()));
    }

private:
    QColor m_color;
};

} // namespace

AccountFooter::AccountFooter(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_avatar(new Avatar(this))
    , m_name(new ElidedLabel(this))
    , m_statusDot(new Dot(this))
    , m_status(new ElidedLabel(this))
{
    setObjectName(QStringLiteral("accountFooter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_avatar->setObjectName(QStringLiteral("accountAvatar"));
    row->addWidget(m_avatar);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_name->setObjectName(QStringLiteral("accountName"));
    m_name->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
    texts->addWidget(m_name);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    // As tall as one status line, so the dot's paint centres its circle on that line. The top
    // alignment keeps it beside the first line when the status wraps to two.
    m_statusDot->setFixedSize(6, QFontMetrics(Style::caption2()).height());
    statusRow->addWidget(m_statusDot, 0, Qt::AlignTop);
    m_status->setObjectName(QStringLiteral("accountStatus"));
    m_status->setFont(Style::caption2());
    Style::setForeground(m_status, Style::secondaryText);
    // A narrow sidebar wraps the state to a second line rather than cutting it.
    m_status->setMaximumLines(2);
    statusRow->addWidget(m_status, 1);
    texts->addLayout(statusRow);
    row->addLayout(texts, 1);

    // "Name, state" once, not again by the two lines.
    AccessibleRole::combine(this, QAccessible::StaticText);
    // Each of these signals can change the name, the initials or the status. All four call the
    // same refresh, whose own comparison absorbs repeats.
    connect(model, &AppModel::snapshotChanged, this, &AccountFooter::refresh);
    connect(model, &AppModel::offlineChanged, this, &AccountFooter::refresh);
    connect(model, &AppModel::needsSignInChanged, this, &AccountFooter::refresh);
    connect(model, &AppModel::accountLoadingChanged, this, &AccountFooter::refresh);
    // Fills the footer before the first signal arrives.
    refresh();
}

QString AccountFooter::nameLine(const std::optional<Account> &account, bool accountLoading)
{
    // Loading is checked first, so a name the model still holds is not shown while the account in
    // use answers.
    if (accountLoading)
        return QStringLiteral("Loading account\u2026");
    if (account && account->name)
        return *account->name;
    // A signed-in account without a name is still signed in.
    if (account)
        return account->email;
    return QStringLiteral("Not signed in");
}

QString AccountFooter::initials(const std::optional<Account> &account, bool accountLoading)
{
    // Passing no account while loading gives the initials of no account, so the avatar does not
    // keep the letters it had before.
    return MainWindowLogic::initials(accountLoading ? std::nullopt : account);
}

std::optional<AccountFooter::Status> AccountFooter::status(const State &state)
{
    // Offline is checked before the account, so a user with an account sees gray "Offline" even
    // while it loads. Offline while signed out falls through to the checks below.
    if (state.offline && !state.signedOut)
        return Status{QStringLiteral("Offline"), Style::gray()};
    if (state.accountLoading || !state.hasAccount)
        return std::nullopt;
    if (state.googleConnected)
        return Status{QStringLiteral("Live on Google Calendar"), Style::green()};
    return Status{QStringLiteral("Calendar not connected"), Style::orange()};
}

void AccountFooter::refresh()
{
    const std::optional<Account> account = m_model->account();
    const bool loading = m_model->accountLoading();
    const QString letters = initials(account, loading);
    const QString name = nameLine(account, loading);
    const std::optional<Status> s =
        status({MainWindowLogic::showsSignedOutPage(m_model->needsSignIn(), account.has_value()), account.has_value(),
                loading, m_model->offline(), m_model->googleConnected()});
    // The avatar's last initials are kept as a dynamic property, the name in the label's full text
    // and the status in m_shownStatus. When all three match, no child, repaint or accessible name
    // is touched.
    if (m_avatar->property("initials") == letters && m_name->fullText() == name && m_shownStatus == s)
        return;
    m_shownStatus = s;
    static_cast<Avatar *>(m_avatar)->setInitials(letters);
    // Set right after setInitials so the next comparison sees what the avatar now shows.
    m_avatar->setProperty("initials", letters);
    m_name->setFullText(name);
    // An empty line keeps its height, so the footer does not jump when the state comes.
    m_statusDot->setVisible(s.has_value());
    if (s)
        static_cast<Dot *>(m_statusDot)->setColor(s->color);
    m_status->setFullText(s ? s->text : QString());
    // With a status the accessible name reads as the name followed by ", Live on Google Calendar",
    // for example; without one it is the name alone.
    setAccessibleName(s ? name + QStringLiteral(", ") + s->text : name);
}

void AccountFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A card with corners of radius 10 in the secondary background; the pixels outside the corners
    // are left unpainted.
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, Style::secondaryBackground(this));
}
