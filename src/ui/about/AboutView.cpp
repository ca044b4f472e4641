/*
 * Builds the About pane as one centred column of fixed width: icon, name, version, description,
 * product links, a divider, an author card and a closing notice. The helpers that supply text and
 * links read only build and maker constants, not the view's state. linkRow creates centred buttons
 * whose clicks go through the DesktopServices passed in, and authorCard reuses it for the maker
 * links. Spacers above and below, together with the icon's low minimum height, let the column fit
 * a pane shorter than it asks for.
 */
#include "ui/about/AboutView.h"

#include "app/services/DesktopServices.h"
#include "core/BuildInfo.h"
#include "ui/about/LinkButton.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/commands/MakerInfo.h"
#include "ui/components/AppIcon.h"
#include "ui/components/Decorative.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The application's icon, 104 square, shrinking (never below 72) before
// anything else would be cut in a short pane.
class YieldingIcon : public QWidget {
public:
    explicit YieldingIcon(QWidget *parent)
        : QWidget(parent)
    {
        // The width is fixed but the height is preferred, so the layout may give the icon anything
        // from 72 to 104 pixels of height.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {104, 104}; }
    QSize minimumSizeHint() const override { return {104, 72}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Paints the largest centred square that fits: in a 104 by 80 area, the icon is 80 square
        // at x 12, y 0.
        const int side = std::min(width(), height());
        AppIcon::icon().paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
};

QLabel *centredLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps markup-like characters in the text from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutView::AboutView(DesktopServices *desktop, QWidget *parent) : QWidget(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("aboutView"));
    setFixedWidth(360);
    auto *layout = new QVBoxLayout(this);
    // The vertical margins are zero; the yielding spacers provide the top and bottom padding
    // instead.
    layout->setContentsMargins(padding, 0, padding, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignHCenter);
    // Above and below, the padding gives way first where the content is shown
    // in less height than it asks (the settings window's pane).
    const auto yielding = [] {
        // The height is padding minus spacing because the layout adds spacing between the spacer
        // and its neighbour, so the gap comes to padding. The Preferred policy lets the spacer
        // shrink when height runs short.
        return new QSpacerItem(0, padding - spacing, QSizePolicy::Minimum, QSizePolicy::Preferred);
    };
    layout->addSpacerItem(yielding());

    auto *icon = new YieldingIcon(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    Decorative::mark(icon);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *name = centredLabel(QStringLiteral("Brindaro"), Style::weighted(Style::title(), QFont::Bold), this);
    name->setObjectName(QStringLiteral("aboutName"));
    layout->addWidget(name);

    auto *version = centredLabel(versionLine(QString::fromUtf8(BuildInfo::version), QString::fromUtf8(BuildInfo::build)),
                                 Style::body(), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    Style::setForeground(version, Style::secondaryText);
    layout->addWidget(version);

    auto *description = centredLabel(QStringLiteral("Smart scheduling links for your Google Calendar."),
                                     Style::callout(), this);
    description->setObjectName(QStringLiteral("aboutDescription"));
    layout->addWidget(description);

    layout->addWidget(linkRow(productLinks(productSite())));

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    // The extra 4 on each side adds to the layout spacing around the divider.
    layout->addSpacing(4);
    layout->addWidget(divider);
    layout->addSpacing(4);

    layout->addWidget(authorCard());

    auto *closing = centredLabel(notice(), Style::caption(), this);
    closing->setObjectName(QStringLiteral("aboutNotice"));
    Style::setForeground(closing, Style::secondaryText);
    layout->addWidget(closing);
    layout->addSpacerItem(yielding());
}

QString AboutView::versionLine(const std::optional<QString> &version, const std::optional<QString> &build)
{
    // An absent or empty version shows as 2.0, and an absent build leaves the parentheses empty;
    // version 1.4 with build 57 gives Version 1.4 (57).
    const QString shown = version && !version->isEmpty() ? *version : QStringLiteral("2.0");
    return QStringLiteral("Version %1 (%2)").arg(shown, build.value_or(QString()));
}

QList<AboutView::Link> AboutView::productLinks(const QUrl &site)
{
    const QString base = site.toString(QUrl::StripTrailingSlash);
    return {
        {QStringLiteral("websiteLink"), QStringLiteral("Website"), QUrl(base)},
        {QStringLiteral("privacyLink"), QStringLiteral("Privacy"), QUrl(base + QStringLiteral("/privacy"))},
        {QStringLiteral("termsLink"), QStringLiteral("Terms"), QUrl(base + QStringLiteral("/terms"))},
    };
}

QList<AboutView::Link> AboutView::makerLinks()
{
    return {
        {QStringLiteral("makerSiteLink"), QString::fromUtf8(MakerInfo::siteLabel), QUrl(QString::fromUtf8(MakerInfo::site))},
        {QStringLiteral("makerProfileLink"), QString::fromUtf8(MakerInfo::profileLabel),
         QUrl(QString::fromUtf8(MakerInfo::profile))},
        {QStringLiteral("productLink"), QStringLiteral("Brindaro"), productSite()},
        {QStringLiteral("contactLink"), QStringLiteral("Contact"),
         DesktopServices::mailLink(QString::fromUtf8(MakerInfo::contact))},
    };
}

QUrl AboutView::productSite()
{
    return QUrl(QString::fromUtf8(BuildInfo::defaultServer));
}

QString AboutView::notice()
{
    return QStringLiteral("\u00A9 %1 %2").arg(QString::fromUtf8(MakerInfo::noticeYear),
                                              QString::fromUtf8(MakerInfo::noticeHolder));
}

QWidget *AboutView::linkRow(const QList<Link> &links)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Stretches on both sides centre the buttons in the row.
    layout->addStretch();
    for (const Link &link : links) {
        auto *button = new LinkButton(link.label, row);
        button->setObjectName(link.objectName);
        button->setFont(Style::callout());
        // A mail link shows the bare contact address as its tooltip rather than the whole URL.
        button->setToolTip(link.url.scheme() == QLatin1String("mailto") ? QString::fromUtf8(MakerInfo::contact)
                                                                         : link.url.toString());
        const QUrl url = link.url;
        // The URL is captured by value; with no desktop services the buttons do nothing.
        connect(button, &LinkButton::clicked, this, [this, url] {
            if (!m_desktop)
                return;
            // Mail links go through openMail with the contact address instead of opening the URL
            // itself.
            if (url.scheme() == QLatin1String("mailto"))
                m_desktop->openMail(QString::fromUtf8(MakerInfo::contact));
            else
                m_desktop->open(url);
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QWidget *AboutView::authorCard()
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("authorCard"));
    // The card's accessible name is the same credit text that the label shows.
    card->setAccessibleName(CommandRegistry::makerCredit());
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *creditRow = new QWidget(card);
    auto *creditLayout = new QHBoxLayout(creditRow);
    creditLayout->setContentsMargins(0, 0, 0, 0);
    creditLayout->setSpacing(6);
    auto *symbol = new QLabel(creditRow);
    // The symbol is sized to the headline font so it matches the credit text beside it.
    Icons::apply(symbol, QStringLiteral("person.crop.circle"), Style::headline().pointSizeF());
    auto *credit = new QLabel(CommandRegistry::makerCredit(), creditRow);
    credit->setObjectName(QStringLiteral("makerCredit"));
    credit->setTextFormat(Qt::PlainText);
    credit->setFont(Style::headline());
    // Stretches centre the icon and the credit together as one pair.
    creditLayout->addStretch();
    creditLayout->addWidget(symbol);
    creditLayout->addWidget(credit);
    creditLayout->addStretch();
    layout->addWidget(creditRow);

    auto *remark = centredLabel(QString::fromUtf8(MakerInfo::remark), Style::callout(), card);
    remark->setObjectName(QStringLiteral("makerRemark"));
    Style::setForeground(remark, Style::secondaryText);
    layout->addWidget(remark);

    layout->addWidget(linkRow(makerLinks()));
    return card;
}
