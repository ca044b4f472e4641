#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A figure tile: a small titled label with a symbol above a large value.
class StatTile : public QWidget {
    Q_OBJECT
public:
    StatTile(const QString &title, const QString &value, const QString &symbol, const QColor &tint,
             QWidget *parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName();

    QLabel *m_title;
    QLabel *m_value;
    QColor m_tint;
};
