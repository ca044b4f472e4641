#pragma once

#include <QAccessible>

class QAbstractButton;
class QComboBox;
class QLabel;
class QString;
class QToolButton;
class QWidget;

// Tells screen readers what a control is where Qt's own guess says otherwise.
// Call where the control is made.
namespace AccessibleRole {

// A segment of a picker that shows one of a few choices: a radio button,
// checked while chosen, whose action is a click (so the picker follows it).
void makeChoice(QAbstractButton *segment);
// The row holding a picker's segments, named by the picker's label (which
// the screen does not show).
void makeChoiceGroup(QWidget *row, const QString &label);

// A panel of related parts (a card), named for what it is about.
void makeGroup(QWidget *panel, const QString &name);

// A top-level window of the application (not a main window or a dialog,
// which Qt reads right): read as a window, named by its title, not as filler.
void makeWindow(QWidget *window);

// A panel over a window's content that holds the keyboard until it closes:
// a modal dialog, named for what it is.
void makeModal(QWidget *panel, const QString &name);

// A button that opens an address: a link, read by its full text, whose action is a click.
void makeLink(QAbstractButton *link);

// A button that pops up a menu: its action opens the menu, as a click does
// (Qt's own reports success and opens nothing).
void makeMenuButton(QToolButton *button);

// One element for screen readers: read by `element`'s own accessible name
// alone, its texts left out so nothing is read twice; the controls inside
// stay reachable. A button keeps its click.
void combine(QWidget *element, QAccessible::Role role);

// A button that brings up one pane of a window, and the bar holding them:
// page tabs in a page tab list, the shown pane's tab selected.
void makeTab(QAbstractButton *tab);
void makeTabList(QWidget *bar);

// A button that opens an address: a link, activated by its press action.
void makeLink(QAbstractButton *link);

// A field (text, number, picker) named by the label beside it; any other
// control only gets the label as its buddy. A picker (combo box) is read with
// its label as name and its choice as value: on Linux Qt otherwise names it
// by its choice.
void nameBy(QWidget *field, QLabel *label);
// The same for a field whose label is not on screen (a placeholder, a header).
void name(QWidget *field, const QString &label);

} // namespace AccessibleRole
