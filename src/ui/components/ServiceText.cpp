#include "ui/components/ServiceText.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTextDocument>

namespace ServiceText {

QString escapedMnemonic(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString toolTip(const QString &text)
{
    // Tooltips guess the format; a plain text that looks like markup must be spelled out as rich text.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void setText(QAbstractButton *button, const QString &text)
{
    button->setText(escapedMnemonic(text));
}

void setText(QAction *action, const QString &text)
{
    action->setText(escapedMnemonic(text));
    // Left alone, the tooltip repeats the text as a tooltip reads it: markup and all.
    action->setToolTip(toolTip(text));
}

void setToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(toolTip(text));
}

} // namespace ServiceText
