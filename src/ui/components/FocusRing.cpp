#include "ui/components/FocusRing.h"

#include "ui/components/Style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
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

bool FocusRing::isOn(const QWidget *widget)
{
    return widget && g_ring && g_ring->m_frame && g_ring->m_frame->widget() == widget;
}

void FocusRing::drawnByControl(QWidget *widget)
{
    widget->setProperty(OwnFocusProperty, true);
}

namespace {

// Text fields of many lines draw no focus of their own (single-line ones do).
bool isMultiLine(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// One of a group of exclusive buttons (segments, tabs): Qt lets Tab reach only
// the one last focused, and hands the flag over only once focus has come in.
bool isGrouped(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && button->isCheckable() && (button->group() || button->autoExclusive());
}

// The ring goes over its control rather than under it: a control that fills
// itself (a chosen segment, a filled button) would cover it, and the control's
// parent would clip it. Above, it belongs to the window or the scrolled page.
class AboveStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        // Unmasked: the styles' mask is as thin as their own frame and would
        // cut off the ring's inner line. The ring paints only its lines.
        if (hint == SH_FocusFrame_Mask)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

bool FocusRing::wantsRing(const QWidget *widget)
{
    if (!widget || widget->isWindow() || (!(widget->focusPolicy() & Qt::TabFocus) && !isGrouped(widget)))
        return false;
    if (widget->property(OwnFocusProperty).toBool())
        return false;
    const bool ownFocusLook = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
                              qobject_cast<const QAbstractItemView *>(widget) ||
                              (qobject_cast<const QComboBox *>(widget) &&
                               static_cast<const QComboBox *>(widget)->isEditable());
    return !ownFocusLook;
}

void FocusRing::focusByKeyboard(QWidget *widget)
{
    install();
    if ((widget->focusPolicy() & Qt::TabFocus) || isGrouped(widget))
        widget->setFocus(Qt::ShortcutFocusReason);
}

void FocusRing::ring(QWidget *widget)
{
    if (!m_frame) {
        m_frame = new Frame(widget);
        auto *above = new AboveStyle(QStyleFactory::create(QApplication::style()->name()));
        above->setParent(m_frame);
        m_frame->setStyle(above);
    }
    m_frame->setWidget(widget);
    m_frame->show();
}

void FocusRing::unring()
{
    if (!m_frame)
        return;
    m_frame->setWidget(nullptr);
    m_frame->hide();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::MouseButtonPress &&
        type != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (type == QEvent::KeyPress) {
        // Tab with nowhere else to go keeps focus where it is, and no focus
        // event comes: the key still asks where focus is.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (tab && widget == QApplication::focusWidget() && wantsRing(widget) && ringed() != widget)
            ring(widget);
        return false;
    }
    if (type == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if ((byKeyboard || isMultiLine(widget)) && wantsRing(widget))
            ring(widget);
        else
            unring();
    } else if (m_frame && m_frame->widget() == widget && (type == QEvent::FocusOut || !isMultiLine(widget))) {
        // Leaving the control, or clicking it: the ring is for keyboard travel.
        unring();
    }
    return false;
}

void FocusRing::Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Style::paintFocusRing(painter, QRectF(rect()), 6, widget() ? widget() : this);
}
