#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QWidget;

// Texts that come from the service or a guest, shown exactly as written:
// "&" never becomes a mnemonic, "<b>" never becomes markup. Never run `arg()`
// on such a text: "%2" inside it would be substituted.
namespace ServiceText {

// For a button, action, menu or tab text: "&" doubled so it shows as itself.
QString escapedMnemonic(const QString &text);
// For a tooltip: markup-like text comes back as escaped rich text, anything else unchanged.
QString toolTip(const QString &text);

void setText(QLabel *label, const QString &text);
void setText(QAbstractButton *button, const QString &text);
void setText(QAction *action, const QString &text);
void setToolTip(QWidget *widget, const QString &text);

} // namespace ServiceText
