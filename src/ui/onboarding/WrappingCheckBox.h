#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A check box whose title wraps onto more lines; a click on the title toggles it.
class WrappingCheckBox : public QWidget {
    Q_OBJECT
public:
    WrappingCheckBox(const QString &name, const QString &title, QWidget *parent = nullptr);

    QCheckBox *box() const { return m_box; }
    QLabel *title() const { return m_title; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_box;
    QLabel *m_title;
};
