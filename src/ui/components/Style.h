#pragma once

#include <QColor>
#include <QFont>

#include <functional>

class QAbstractButton;
class QPainter;
class QRectF;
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

// A colour worked out from the palette a widget sits on: its parent's, or the
// application's for a window (`secondaryText`, `linkText`, ...).
using Tone = std::function<QColor(const QWidget *surroundings)>;

// Sets the label's or widget's text colour through its palette.
void setForeground(QWidget *widget, const QColor &color);
// The same in a tone, worked out again whenever the palette around the widget
// changes (a desktop turning dark): a colour derived once would keep the old
// palette's shade. A later call, in a tone or a colour, replaces it.
void setForeground(QWidget *widget, Tone tone);

// WCAG contrast ratio of two opaque colours (1 to 21).
qreal contrast(const QColor &a, const QColor &b);
// `over` painted on the opaque `under`, as the eye sees it.
QColor composite(const QColor &over, const QColor &under);
// The tint itself when it reads on `background` at `ratio`, else the nearest
// shade of it (darker on light backgrounds, lighter on dark ones) that does.
QColor readableOn(const QColor &tint, const QColor &background, qreal ratio = 4.5);
// A status pill's text: its tint, deepened until it reads on the pill's
// 15 % tint over `background`.
QColor pillText(const QColor &tint, const QColor &background);

// The fill of a selected row: the palette's highlight, deepened until its
// highlighted text reads on it at 4.5:1.
QColor selectionFill(const QWidget *widget);
// The one colour of link text, readable at 4.5:1 on the widget's window and
// on the cards and buttons it holds.
QColor linkText(const QWidget *widget);
// The red of text on an action that destroys something (Cancel, Sign Out),
// readable at 4.5:1 on the widget's window, its cards and its buttons, in
// light and dark palettes.
QColor destructiveText(const QWidget *widget);

// The green of text and symbols that say something went well ("Signed in"),
// readable at 4.5:1 on the widget's window, its cards and its buttons.
QColor successText(const QWidget *widget);
// The orange of text and symbols that say something went wrong ("The code
// expired"), readable at 4.5:1 on the widget's window, its cards and its buttons.
QColor warningText(const QWidget *widget);

// A button filled with `tint`, deepened until its white title reads, in the
// shape and size of the plain buttons beside it.
void makeFilled(QAbstractButton *button, const QColor &tint);
// The one filled accent style of a window's or sheet's primary action.
void makeProminent(QAbstractButton *button);
// The filled red style of a button that destroys something.
void makeDestructive(QAbstractButton *button);
// The colour of the keyboard focus ring: the widget's highlight, deepened
// where it would not stand out at 3:1 from the window or the cards around it.
QColor focusRingColor(const QWidget *widget);
// The ring that shows keyboard focus on a painted control, just inside `rect`.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QWidget *widget);

} // namespace Style
