#include "ui/mainwindow/SignInHero.h"

#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/shared/SignInPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SignInHero::SignInHero(AppModel *model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signInHero"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(18);
    layout->addStretch();

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("signInHeroIcon"));
    icon->setFixedSize(96, 96);
    const QIcon appIcon = QApplication::windowIcon();
    if (!appIcon.isNull()) {
        icon->setPixmap(appIcon.pixmap(96, 96));
        icon->setAlignment(Qt::AlignCenter);
    } else {
        Icons::apply(icon, QStringLiteral("calendar"), 60, Style::blue());
    }
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("Sign in to Brindaro"), this);
    title->setFont(Style::weighted(Style::largeTitle(), QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *sentence = new QLabel(QStringLiteral("Connect this computer to your Brindaro account to see bookings, "
                                               "edit availability and share times."),
                                this);
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setFixedWidth(420);
    // Wrapped labels report one line to a centring layout; reserve what the text needs.
    sentence->setMinimumHeight(sentence->heightForWidth(420));
    Style::setForeground(sentence, Style::secondaryText);
    layout->addWidget(sentence, 0, Qt::AlignHCenter);

    // Centred by stretches, not by alignment: an aligned item is asked for its height at
    // the page's full width, and the panel's wrapped hint would lose its last lines.
    auto *panel = new SignInPanel(model, this);
    panel->setFixedWidth(360);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(panel);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}
