#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The app's type scale and named colours, so every view speaks the same visual language.
namespace Style {

// Fonts relative to the desktop's default size (body).
QFont body();
QFont headline();
QFont callout();
// Captions: never below the desktop's smallest readable size.
QFont caption();
QFont caption2();
QFont title();
QFont title2();
QFont title3();
QFont largeTitle();
QFont weighted(QFont font, QFont::Weight weight);

QColor orange();
QColor green();
QColor red();
QColor blue();
QColor purple();
QColor pink();
// The grey of secondary text and of unknown event types.
QColor gray();

// Text of lesser importance on this widget's palette.
QColor secondaryText(const QWidget *widget);
// A faint fill for placeholders and hairlines.
QColor quaternaryFill(const QWidget *widget);
// A fill a step away from the window background, for tiles and cards.
QColor secondaryBackground(const QWidget *widget);

QColor withAlpha(QColor color, qreal alpha);

// Sets the label's or widget's text colour through its palette.
void setForeground(QWidget *widget, const QColor &color);

} // namespace Style
