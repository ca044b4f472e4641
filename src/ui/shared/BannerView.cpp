/*
 * Draws one banner as a rounded, tinted row: an icon, a message held to two lines, and Retry,
 * Discard Changes, Sign In and Dismiss buttons, each re-emitted as a signal of the view itself.
 * setBanner stores a banner only when it differs, then apply redraws the icon, the message and the
 * accessible name, and shows only the buttons the banner asks for. Each resize and font change
 * fits the message again. wholeWidth finds the narrowest row at which the message still fits in
 * two lines, by halving over messageLines. A CommandRegistry lends the Retry button its keyboard
 * shortcut, either at construction or later through setRetryKey.
 */
#include "ui/shared/BannerView.h"

#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <utility>

BannerView::BannerView(const Banner &banner, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_message(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("Retry"), this))
    , m_discard(new QPushButton(tr("Discard Changes"), this))
    , m_signIn(new QPushButton(QStringLiteral("Sign In\u2026"), this))
    , m_dismiss(new QToolButton(this))
{
    setObjectName(QStringLiteral("banner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 9, 14, 9);
    layout->setSpacing(10);

    m_icon->setObjectName(QStringLiteral("bannerIcon"));
    Decorative::mark(m_icon);
    layout->addWidget(m_icon);

    m_message->setObjectName(QStringLiteral("bannerMessage"));
    // Messages come from the service or the platform: never rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(Style::callout());
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Two lines' height at most. The text is cut to fit by fitMessage, and changeEvent works this
    // cap out again when the font changes.
    m_message->setMaximumHeight(2 * QFontMetrics(m_message->font()).lineSpacing());
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_message, 1);
    layout->addSpacing(8);

    m_retry->setObjectName(QStringLiteral("bannerRetry"));
    m_retry->setFont(Style::callout());
    layout->addWidget(m_retry);
    connect(m_retry, &QPushButton::clicked, this, &BannerView::retryRequested);

    // A stack of banners passes no registry here and hands the key to one banner later through
    // setRetryKey.
    if (commands)
        setRetryKey(commands);

    m_discard->setObjectName(QStringLiteral("bannerDiscard"));
    m_discard->setFont(Style::callout());
    layout->addWidget(m_discard);
    connect(m_discard, &QPushButton::clicked, this, &BannerView::discardRequested);

    m_signIn->setObjectName(QStringLiteral("bannerSignIn"));
    m_signIn->setFont(Style::callout());
    layout->addWidget(m_signIn);
    connect(m_signIn, &QPushButton::clicked, this, &BannerView::signInRequested);

    m_dismiss->setObjectName(QStringLiteral("bannerDismiss"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    PaletteFollow::follow(m_dismiss, PaletteFollow::Aspect::icon, [](QWidget *button, const QWidget *surroundings) {
        const QColor ink = Style::secondaryText(surroundings);
        static_cast<QToolButton *>(button)->setIcon(Icons::icon(QStringLiteral("xmark"), ink, 24));
    });
    m_dismiss->setIconSize(QSize(12, 12));
    layout->addWidget(m_dismiss);
    connect(m_dismiss, &QToolButton::clicked, this, &BannerView::dismissRequested);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The message once, with Retry and Dismiss inside.
    AccessibleRole::combine(this, QAccessible::Grouping);
    // Assigned directly rather than through setBanner, so apply runs even when the banner equals
    // the member's starting value.
    m_banner = banner;
    apply();
}

void BannerView::setRetryKey(CommandRegistry *commands)
{
    // With no registry only the shortcut hint goes from the tooltip.
    if (!commands) {
        m_retry->setToolTip(QString());
        return;
    }
    // The key is the registry's; it acts only while this button shows.
    commands->claim(Command::retry, m_retry);
    m_retry->setToolTip(CommandRegistry::withShortcut(tr("Retry"), Command::retry));
}

QString BannerView::icon(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Banner::Kind::offline:
        return QStringLiteral("wifi.slash");
    case Banner::Kind::info:
        break;
    }
    return QStringLiteral("checkmark.circle.fill");
}

QColor BannerView::tint(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::error:
        return Style::orange();
    case Banner::Kind::offline:
        return Style::gray();
    case Banner::Kind::info:
        break;
    }
    return Style::green();
}

void BannerView::setBanner(const Banner &banner)
{
    if (m_banner == banner)
        return;
    m_banner = banner;
    apply();
}

void BannerView::apply()
{
    // The icon is drawn two points larger than the title3 font and takes the kind's tint, the same
    // tint that fills the background.
    Icons::apply(m_icon, icon(m_banner.kind), Style::title3().pointSizeF() + 2, tint(m_banner.kind));
    fitMessage();
    const std::pair<QAbstractButton *, bool> buttons[] = {
        {m_retry, m_banner.retry},
        {m_discard, m_banner.discard},
        {m_signIn, m_banner.signIn},
        // An edit the service has not taken stays until it does: nothing to dismiss.
        {m_dismiss, m_banner.subject != Banner::Subject::unsavedChanges},
    };
    // New buttons show before old ones hide: the keyboard on a button that
    // goes moves on to the next one of this banner, not out of it.
    for (const auto &[button, shown] : buttons) {
        if (shown)
            button->show();
    }
    for (const auto &[button, shown] : buttons) {
        if (!shown)
            button->hide();
    }
    // Screen readers get the whole message, even when the label shows it elided.
    setAccessibleName(m_banner.message);
    update();
}

void BannerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Line spacing follows the font, so the two-line cap must be worked out again before the
        // text is fitted.
        m_message->setMaximumHeight(2 * QFontMetrics(m_message->font()).lineSpacing());
        fitMessage();
    }
}

void BannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wrap, and so where the text gets cut, depends on the label's width.
    fitMessage();
}

// Counts the lines the message wraps into at `width`, with the same wrap mode fitMessage uses, so
// the width search agrees with what is shown.
int BannerView::messageLines(int width) const
{
    QTextLayout layout(m_banner.message, m_message->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

int BannerView::wholeWidth() const
{
    // The message's least width for two lines, found by halving: wider than
    // half its one line, and its one line always fits.
    const int line = QFontMetrics(m_message->font()).horizontalAdvance(m_banner.message) + 1;
    // Two lines narrower than half the one-line width cannot hold the text. For a message 300
    // pixels long, line is 301 and the search runs from 150 to 301, first trying 225.
    int narrow = line / 2;
    int wide = line;
    // The loop ends with narrow equal to wide, the least width that gives two lines or fewer.
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (messageLines(middle) <= 2)
            wide = middle;
        else
            narrow = middle + 1;
    }
    // Beside it, what the layout sets out: margins, the shown widgets and the spaces between them.
    QLayout *box = layout();
    int width = wide + box->contentsMargins().left() + box->contentsMargins().right();
    int shown = 0;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem *item = box->itemAt(i);
        // Spacers count whole, such as the 8-pixel gap before the buttons, but not toward the
        // spacing between shown items.
        if (item->spacerItem()) {
            width += item->sizeHint().width();
            continue;
        }
        if (item->isEmpty())
            continue;
        ++shown;
        // Each hidden button is skipped by isEmpty. The message's width is the `wide` found above.
        if (item->widget() != m_message)
            width += item->sizeHint().width();
    }
    return width + std::max(0, shown - 1) * std::max(0, box->spacing());
}

void BannerView::fitMessage()
{
    // Before the first layout the label may have no width yet. The full text is set, and the next
    // resize cuts it.
    const int width = m_message->contentsRect().width();
    const QString &message = m_banner.message;
    if (width <= 0) {
        m_message->setText(message);
        return;
    }
    QTextLayout layout(message, m_message->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int secondStart = -1;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Records where the second line begins, the point past which the text is cut.
        if (++lines == 2)
            secondStart = line.textStart();
    }
    layout.endLayout();
    if (lines <= 2) {
        m_message->setText(message);
        return;
    }
    const QFontMetrics metrics(m_message->font());
    // Everything from the second line on is squeezed onto that one line. Newlines become spaces so
    // that a break cannot start a third line.
    const QString second = message.mid(secondStart).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The first line stays as wrapped. For example, a text that wraps into four lines shows its
    // first line, then lines two to four cut with an ellipsis to the label's width.
    m_message->setText(message.left(secondStart) + metrics.elidedText(second, Qt::ElideRight, width));
}

void BannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor t = tint(m_banner.kind);
    // A half-pixel inset puts the 1-pixel border on pixel centres, so it is not blurred across two
    // rows.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 10, 10);
    // The tint as it shows on the window, in opaque colours: Qt spreads the
    // blending of a translucent shape this size over its thread pool, which
    // woke every core on each frame of the banner's slide. The edge pixels
    // hold half the fill, so the border is laid over that.
    const QColor window = palette().color(QPalette::Window);
    // The fill is the tint at 12% over the window colour. The edge under the border is taken as
    // half of that, 6%, and the border's 25% tint is composited over it.
    painter.fillPath(shape, Style::composite(Style::withAlpha(t, 0.12), window));
    const QColor underBorder = Style::composite(Style::withAlpha(t, 0.06), window);
    painter.setPen(QPen(Style::composite(Style::withAlpha(t, 0.25), underBorder), 1));
    painter.drawPath(shape);
}
