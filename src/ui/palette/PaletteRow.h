#pragma once

#include <QAbstractButton>

// One result row: glyph, title and, at the trailing end, the subtitle; the
// selected row is filled with the accent colour. The whole row is the button.
class PaletteRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaletteRow(QWidget *parent = nullptr);

    void setContent(const QString &symbol, const QString &title, const QString &subtitle);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    // The object name of the widget that holds the rows: a list to assistive technology.
    static QString listName() { return QStringLiteral("paletteRows"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_title;
    QString m_subtitle;
    bool m_selected = false;
};
