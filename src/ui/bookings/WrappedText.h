#pragma once

#include <QTextEdit>

// Plain text that wraps between words and, for a word longer than the line,
// anywhere in it; it takes the height its lines need and never scrolls itself.
// Selectable texts copy exactly what was given.
class WrappedText : public QTextEdit {
    Q_OBJECT
public:
    explicit WrappedText(QWidget *parent = nullptr, bool selectable = true);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();

    QString m_text;
};
