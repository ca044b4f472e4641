#include "ui/components/FocusRing.h"

#include "ui/components/Style.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

FocusRing *g_ring = nullptr;
constexpr const char *OwnFocusProperty = "brindaroDrawsOwnFocus";

} // namespace

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
}

void FocusRing::install()
{
    if (g_ring || !qApp)
        return;
    g_ring = new FocusRing(qApp);
    qApp->installEventFilter(g_ring);
}

QWidget *FocusRing::ringed()
{
    if (!g_ring || !g_ring->m_frame || !g_ring->m_frame->isVisible())
        return nullptr;
    return g_ring->m_frame->widget();
}

void FocusRing::drawnByControl(QWidget *widget)
{
    widget->setProperty(OwnFocusProperty, true);
}

bool FocusRing::wantsRing(const QWidget *widget)
{
    if (!widget || widget->isWindow() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (widget->property(OwnFocusProperty).toBool())
        return false;
    const bool ownFocusLook = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
                              qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
                              qobject_cast<const QAbstractItemView *>(widget) ||
                              (qobject_cast<const QComboBox *>(widget) &&
                               static_cast<const QComboBox *>(widget)->isEditable());
    return !ownFocusLook;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut &&
        event->type() != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if (byKeyboard && wantsRing(widget)) {
            if (!m_frame)
                m_frame = new Frame(widget);
            m_frame->setWidget(widget);
            m_frame->show();
        } else if (m_frame) {
            m_frame->setWidget(nullptr);
            m_frame->hide();
        }
    } else if (m_frame && m_frame->widget() == widget) {
        // Leaving the control, or clicking it: the ring is for keyboard travel.
        m_frame->setWidget(nullptr);
        m_frame->hide();
    }
    return false;
}

void FocusRing::Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Style::paintFocusRing(painter, QRectF(rect()), 6, widget() ? widget() : this);
}
