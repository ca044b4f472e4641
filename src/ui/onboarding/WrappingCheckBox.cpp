/*
 * Puts a checkbox beside a separate word-wrapped label, so long text wraps while the box stays
 * level with its first line. The box carries the object and accessible names, and the label
 * carries the text. An event filter on the label makes a left click on the text toggle the box.
 */
#include "ui/onboarding/WrappingCheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

WrappingCheckBox::WrappingCheckBox(const QString &name, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
    , m_title(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_box->setObjectName(name);
    m_box->setAccessibleName(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_title->setBuddy(m_box);
    m_title->installEventFilter(this);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_title, 1);
}

bool WrappingCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the label while the box is enabled counts. click() toggles the
    // box and emits its signals, and returning true keeps the label from handling the release as
    // well.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
