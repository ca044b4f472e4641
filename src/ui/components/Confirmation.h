#pragma once

#include <QString>

class QMessageBox;
class QPushButton;
class QWidget;

// The question asked before something is destroyed: a window-modal message box
// whose destructive button is named for its action and styled as such, whose
// way out is plain, the default and Escape, and which is wide enough for its
// title. Texts are plain; the caller connects the buttons and calls open().
namespace Confirmation {

struct Texts {
    QString title;
    QString question;
    QString detail;
    // Named for what it does ("Delete Poll").
    QString destroy;
    // Named for what is kept ("Keep Poll").
    QString keep;
};

QMessageBox *make(const Texts &texts, QWidget *parent);
// The destructive button of a box made here.
QPushButton *destroyButton(const QMessageBox *box);

} // namespace Confirmation
