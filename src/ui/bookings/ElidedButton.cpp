/*
 * Keeps the whole text in m_full and shows a copy cut to the button's current width, worked out
 * again whenever the text, the elide mode, the size, the font or the style changes. padding()
 * measures what the style puts around an empty label, so sizeHint, minimumSizeHint and elide() all
 * reckon the room for text the same way.
 */
#include "ui/bookings/ElidedButton.h"

#include "ui/components/ServiceText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

ElidedButton::ElidedButton(const QString &text, QWidget *parent)
    : QPushButton(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    setFullText(text);
}

void ElidedButton::setFullText(const QString &text)
{
    // Empty text never returns early, so the constructor's empty default still sets the accessible
    // name and elides.
    if (text == m_full && !text.isEmpty())
        return;
    m_full = text;
    setAccessibleName(text);
    ServiceText::setText(this, text);
    // Both size hints are measured from m_full, so the layout must ask for them again.
    updateGeometry();
    elide();
}

void ElidedButton::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

int ElidedButton::padding() const
{
    // What the style adds around the text, without the least width it gives a titled button.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    const QSize contents(0, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this).width();
}

QSize ElidedButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Chrome plus the whole text, so a layout with room shows it uncut.
    size.setWidth(std::max(size.width(), padding() + fontMetrics().horizontalAdvance(m_full)));
    return size;
}

QSize ElidedButton::minimumSizeHint() const
{
    QSize size = QPushButton::minimumSizeHint();
    // Two ellipsis widths past the chrome, capped at sizeHint: with chrome 20, an ellipsis of 8
    // and a 30-wide text, the minimum is 36 and the preferred width is at least 50.
    size.setWidth(std::min(sizeHint().width(), padding() + fontMetrics().horizontalAdvance(QChar(0x2026)) * 2));
    return size;
}

void ElidedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ElidedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedButton::elide()
{
    // Negative when the button is narrower than its chrome; clamped before elidedText gets it.
    const int room = width() - padding();
    // Testing the fit first keeps shown equal to m_full when it fits, so the tooltip is cleared
    // below.
    const QString shown = fontMetrics().horizontalAdvance(m_full) <= room
                              ? m_full
                              : fontMetrics().elidedText(m_full, m_mode, std::max(0, room));
    ServiceText::setToolTip(this, shown == m_full ? QString() : m_full);
    const QString wanted = ServiceText::escapedMnemonic(shown);
    // Compared against the escaped form, since that is what text() holds.
    if (wanted != text())
        setText(wanted);
}
