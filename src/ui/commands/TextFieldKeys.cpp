#include "ui/commands/TextFieldKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <initializer_list>

namespace {

using Key = QKeySequence::StandardKey;

// Keys that copy: any field one can select in uses them.
constexpr std::initializer_list<Key> copying = {
    QKeySequence::Copy,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
};

// Keys that move the cursor or select: any field the keyboard can select in uses them.
constexpr std::initializer_list<Key> reading = {
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

// Keys that change the text: only a field that can be edited uses them.
constexpr std::initializer_list<Key> writing = {
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

// Keys of a field with several lines.
constexpr std::initializer_list<Key> lines = {
    QKeySequence::MoveToNextLine,
    QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage,
    QKeySequence::MoveToPreviousPage,
    QKeySequence::SelectNextLine,
    QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage,
    QKeySequence::SelectPreviousPage,
};

// A new line is typed only where one can be written.
constexpr std::initializer_list<Key> newLines = {
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
};

bool matchesAny(const QKeyEvent *key, std::initializer_list<Key> keys)
{
    for (Key standard : keys) {
        if (key->matches(standard))
            return true;
    }
    return false;
}

// What a field does with the keyboard.
struct Field {
    bool copies = false; // selects all and copies
    bool reads = false;  // moves and selects by keys
    bool writes = false; // edits its text
    bool multiLine = false;
};

Field fieldOf(const QObject *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return {true, true, !line->isReadOnly(), false};
    // The spin box has the focus, not its editor.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return {true, true, !spin->isReadOnly(), false};
    const auto multi = [](Qt::TextInteractionFlags flags) {
        const bool keyboard = flags.testFlag(Qt::TextSelectableByKeyboard);
        return Field{keyboard || flags.testFlag(Qt::TextSelectableByMouse), keyboard, flags.testFlag(Qt::TextEditable),
                     true};
    };
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return multi(text->textInteractionFlags());
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return multi(plain->textInteractionFlags());
    return {};
}

} // namespace

TextFieldKeys::TextFieldKeys(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

TextFieldKeys::~TextFieldKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TextFieldKeys::usedBy(const QObject *widget, const QKeyEvent *key)
{
    const Field field = fieldOf(widget);
    if (field.writes && (matchesAny(key, writing) || (field.multiLine && matchesAny(key, newLines))))
        return true;
    if (field.reads && (matchesAny(key, reading) || (field.multiLine && matchesAny(key, lines))))
        return true;
    return field.copies && matchesAny(key, copying);
}

bool TextFieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Asked of the focused widget first, then of its parents: only the field itself answers.
    if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (usedBy(watched, key)) {
            // Taken: the key goes to the field as a key press, and no shortcut runs.
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
