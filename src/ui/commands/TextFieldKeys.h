#pragma once

#include <QObject>

class QKeyEvent;

// Text fields keep every standard editing key: a command whose key a focused
// field uses for editing (Ctrl+Backspace deletes a word, Ctrl+A selects all,
// ...) yields to the field there, and keeps its key everywhere else.
//
// Qt asks the focused widget first whether it takes a key before running a
// shortcut (QEvent::ShortcutOverride), but its fields claim only some of the
// keys they use; this filter, on the application, claims the rest for them.
class TextFieldKeys : public QObject {
    Q_OBJECT
public:
    // Installed on the application for as long as `parent` lives.
    explicit TextFieldKeys(QObject *parent = nullptr);
    ~TextFieldKeys() override;

    // Whether `widget`, a focused text field (line edit, multi-line edit or
    // a spin box's editor), uses `key` for editing.
    static bool usedBy(const QObject *widget, const QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
