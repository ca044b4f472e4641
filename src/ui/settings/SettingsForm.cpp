/*
 * Lays out a scrolling column of named sections, each an optional headline over a Card whose row
 * layout the caller fills. Sections are inserted above a trailing stretch, so they stack at the
 * top in the order added, and section finds one again by its object name. Static helpers build
 * label-and-value rows and tinted, wrapping captions for those cards.
 */
#include "ui/settings/SettingsForm.h"

#include "ui/components/AccessibleRole.h"
#include "ui/components/Card.h"
#include "ui/components/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsForm::SettingsForm(const QString &name, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls; the form itself has nothing to show focus on.
    setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(this);
    content->setObjectName(name + QStringLiteral("Content"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 16, 20, 16);
    m_column->setSpacing(14);
    // This stretch stays last; addSection inserts before it, so any spare height falls below the
    // sections.
    m_column->addStretch(1);
    setWidget(content);
    // The form draws on the window's background, not the scroll area's base.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QVBoxLayout *SettingsForm::addSection(const QString &name, const QString &header)
{
    // Parented directly to the content widget, which section() relies on, because it searches only
    // the content's direct children.
    auto *section = new QWidget(widget());
    section->setObjectName(name);
    auto *outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    if (!header.isEmpty()) {
        auto *title = new QLabel(section);
        title->setObjectName(name + QStringLiteral("Header"));
        title->setTextFormat(Qt::PlainText);
        title->setText(header);
        title->setFont(Style::headline());
        outer->addWidget(title);
    }
    auto *card = new Card(section);
    card->setContentsMargins(14, 10, 14, 10);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    outer->addWidget(card);
    // Before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, section);
    return rows;
}

QWidget *SettingsForm::section(const QString &name) const
{
    return widget()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

QBoxLayout *SettingsForm::valueRow(const QString &label, QWidget *value)
{
    auto *row = new QHBoxLayout;
    // The title label takes the value's parent, so the value must already sit in a widget, such as
    // the card, when this is called.
    auto *title = new QLabel(value->parentWidget());
    title->setTextFormat(Qt::PlainText);
    title->setText(label);
    AccessibleRole::nameBy(value, title);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

QLabel *SettingsForm::caption(const QString &name, const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(Style::caption());
    // A tint (orange, red) is deepened until it reads on the card.
    Style::setForeground(label, [color](const QWidget *card) {
        return color.isValid() ? Style::readableOn(color, Style::secondaryBackground(card))
                               : Style::secondaryText(card);
    });
    return label;
}
