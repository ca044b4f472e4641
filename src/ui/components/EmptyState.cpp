/*
 * Builds a centred column of symbol, bold title and secondary description between two stretches,
 * so the group sits in the middle of whatever height the page gives it. Afterwards the widget is
 * offered to screen readers as one grouping, named by the title and described by the description.
 */
#include "ui/components/EmptyState.h"

#include "ui/components/AccessibleRole.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyState::EmptyState(const QString &title, const QString &symbol, const QString &description, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    // This stretch and the one after the description share spare height evenly, centring the
    // content.
    layout->addStretch();

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("emptyStateSymbol"));
    // The symbol scales from the large title font, 1.4 times its point size, in the secondary text
    // colour.
    Icons::apply(icon, symbol, Style::largeTitle().pointSizeF() * 1.4, Style::secondaryText);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("emptyStateTitle"));
    // Plain text, so the caller's title is never read as markup.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    titleLabel->setFont(Style::weighted(Style::title3(), QFont::Bold));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);

    auto *descriptionLabel = new QLabel(this);
    descriptionLabel->setObjectName(QStringLiteral("emptyStateDescription"));
    descriptionLabel->setTextFormat(Qt::PlainText);
    descriptionLabel->setText(description);
    descriptionLabel->setFont(Style::callout());
    descriptionLabel->setAlignment(Qt::AlignCenter);
    // Wraps rather than widening the page for a long description.
    descriptionLabel->setWordWrap(true);
    Style::setForeground(descriptionLabel, Style::secondaryText);
    layout->addWidget(descriptionLabel);

    layout->addStretch();
    // The title and description once; a button inside stays reachable.
    AccessibleRole::combine(this, QAccessible::Grouping);
    setAccessibleName(title);
    setAccessibleDescription(description);
}
