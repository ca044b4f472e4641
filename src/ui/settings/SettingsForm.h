#pragma once

#include <QScrollArea>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

// A grouped form: sections stacked in a column, each an optional header over
// a card. Taller than its window, it scrolls; it never grows wider than it.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(const QString &name, QWidget *parent = nullptr);

    // A section named `name` (its object name) with an optional header; rows go into the result.
    QVBoxLayout *addSection(const QString &name, const QString &header = QString());
    QWidget *section(const QString &name) const;
    // Where sections go; a section added later may be moved with insertWidget.
    QVBoxLayout *column() const { return m_column; }

    // A label and a value at the trailing side.
    static QBoxLayout *valueRow(const QString &label, QWidget *value);
    // A wrapping plain-text caption in caption font and `color` (invalid: secondary).
    static QLabel *caption(const QString &name, const QString &text, const QColor &color, QWidget *parent);

private:
    QVBoxLayout *m_column;
};
