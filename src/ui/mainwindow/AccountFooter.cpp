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
        if (m_face.isNull() || m_face.devicePixelRatio() != ratio)
            m_face = face(ratio);
        QPainter(this).drawPixmap(0, 0, m_face);
    }

private:
    QPixmap face(qreal ratio) const
    {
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
    m_statusDot->setFixedSize(6, QFontMetrics(Style::caption2()).height());
    statusRow->addWidget(m_statusDot, 0, Qt::AlignTop);
    m_status->setObjectName(QStringLiteral("accountStatus"));
    m_status->setFont(Style::caption2());
    Style::setForeground(m_status, Style::secondaryText(this));
    // A narrow sidebar wraps the state to a second line rather than cutting it.
    m_status->setMaximumLines(2);
    statusRow->addWidget(m_status, 1);
    texts->addLayout(statusRow);
    row->addLayout(texts, 1);

    // "Name, state" once, not again by the two lines.
    AccessibleRole::combine(this, QAccessible::StaticText);
    connect(model, &AppModel::snapshotChanged, this, &AccountFooter::refresh);
    connect(model, &AppModel::offlineChanged, this, &AccountFooter::refresh);
    refresh();
}

QString AccountFooter::nameLine(const std::optional<Account> &account)
{
    if (account && account->name)
        return *account->name;
    return QStringLiteral("Not signed in");
}

AccountFooter::Status AccountFooter::status(bool offline, bool googleConnected)
{
    if (offline)
        return {QStringLiteral("Offline"), Style::gray()};
    if (googleConnected)
        return {QStringLiteral("Live on Google Calendar"), Style::green()};
    return {QStringLiteral("Calendar not connected"), Style::orange()};
}

void AccountFooter::refresh()
{
    const std::optional<Account> account = m_model->account();
    const QString letters = MainWindowLogic::initials(account);
    const QString name = nameLine(account);
    const Status s = status(m_model->offline(), m_model->googleConnected());
    if (m_avatar->property("initials") == letters && m_name->fullText() == name && m_status->fullText() == s.text)
        return;
    static_cast<Avatar *>(m_avatar)->setInitials(letters);
    m_avatar->setProperty("initials", letters);
    m_name->setFullText(name);
    static_cast<Dot *>(m_statusDot)->setColor(s.color);
    m_status->setFullText(s.text);
    setAccessibleName(name + QStringLiteral(", ") + s.text);
}

void AccountFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, Style::secondaryBackground(this));
}
