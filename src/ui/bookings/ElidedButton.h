#pragma once

#include <QPushButton>

// A push button that may get narrower than its text: the text is then cut with
// an ellipsis to the width it has, and the whole of it stays in the tooltip and
// the accessible name. The text is shown as it stands ("&" is no mnemonic).
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedButton(const QString &text = {}, QWidget *parent = nullptr);

    QString fullText() const { return m_full; }
    void setFullText(const QString &text);
    // Where the text is cut (the end by default).
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int padding() const;
    void elide();

    QString m_full;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
