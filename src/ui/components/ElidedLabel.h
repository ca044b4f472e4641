#pragma once

#include <QLabel>

// A plain-text label that cuts its text with an ellipsis to fit its width: on
// one line, or wrapped at words over up to `maximumLines` lines.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    void setMaximumLines(int lines);
    // Where a one-line text is cut (the end by default).
    void setElideMode(Qt::TextElideMode mode);

    bool hasHeightForWidth() const override { return m_lines > 1; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    // The lines shown at this width, the last one elided when the text needs more.
    QStringList lines(int width) const;

    QString m_full;
    int m_lines = 1;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
