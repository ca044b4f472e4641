/*
 * Places its two children by hand, with no layout. sizeHint is the one-line width, and oneLineAt
 * tests any width against it; heightForWidth and place() branch on that same test, so the height
 * the bar asks for matches where it puts the children. A LayoutRequest from a child makes the bar
 * offer new hints and place the children again.
 */
#include "ui/bookings/FilterBar.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Inset on all four sides, so it is counted twice in each dimension.
constexpr int Margin = 10;

} // namespace

FilterBar::FilterBar(QWidget *segments, QWidget *menu, QWidget *parent)
    : QWidget(parent)
    , m_segments(segments)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("filterBar"));
    m_segments->setParent(this);
    m_menu->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FilterBar::gap(Qt::Orientation orientation) const
{
    // What a box layout would leave between them.
    const int spacing = style()->pixelMetric(orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing
                                                                           : QStyle::PM_LayoutVerticalSpacing,
                                             nullptr, this);
    // A negative metric means the style spaces each pair of controls its own way; asked here as a
    // push button beside a tool button.
    return spacing >= 0 ? spacing
                        : style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::ToolButton, orientation,
                                                 nullptr, this);
}

bool FilterBar::oneLineAt(int width) const
{
    // A width exactly equal to sizeHint's still counts as one line.
    return width >= sizeHint().width();
}

QSize FilterBar::sizeHint() const
{
    const QSize segments = m_segments->sizeHint();
    const QSize menu = m_menu->sizeHint();
    return {2 * Margin + segments.width() + gap(Qt::Horizontal) + menu.width(),
            2 * Margin + std::max(segments.height(), menu.height())};
}

QSize FilterBar::minimumSizeHint() const
{
    const QSize segments = m_segments->sizeHint();
    const QSize menu = m_menu->sizeHint();
    // As wide as the wider child, which the two-line form needs; heightForWidth(0) gives that
    // two-line height, since 0 is always below the one-line width of at least 2 * Margin.
    return {2 * Margin + std::max(segments.width(), menu.width()), heightForWidth(0)};
}

int FilterBar::heightForWidth(int width) const
{
    const int segments = m_segments->sizeHint().height();
    const int menu = m_menu->sizeHint().height();
    if (oneLineAt(width))
        return 2 * Margin + std::max(segments, menu);
    // With segments 24 high, menu 22 and gap 6, this is 20 + 24 + 6 + 22 = 72, against 20 + 24 =
    // 44 on one line.
    return 2 * Margin + segments + gap(Qt::Vertical) + menu;
}

bool FilterBar::event(QEvent *event)
{
    // A child's size changed (a new type title in the menu, another font).
    if (event->type() == QEvent::LayoutRequest) {
        // The parent layout reads the new hints, and the children are placed with their new sizes
        // straight away.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void FilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FilterBar::place()
{
    const int inner = std::max(0, width() - 2 * Margin);
    // Each child is clamped to the inner width, so a bar squeezed below its minimum clips them
    // rather than letting them overflow.
    const QSize segments(std::min(m_segments->sizeHint().width(), inner), m_segments->sizeHint().height());
    const QSize menu(std::min(m_menu->sizeHint().width(), inner), m_menu->sizeHint().height());
    if (oneLineAt(width())) {
        const int line = std::max(segments.height(), menu.height());
        m_segments->setGeometry(QRect(QPoint(Margin, Margin + (line - segments.height()) / 2), segments));
        // The menu at the line's end, as the stretch between them had it.
        m_menu->setGeometry(
            QRect(QPoint(width() - Margin - menu.width(), Margin + (line - menu.height()) / 2), menu));
    } else {
        // Both are flush left, the menu one vertical gap below the segments.
        m_segments->setGeometry(QRect(QPoint(Margin, Margin), segments));
        m_menu->setGeometry(QRect(QPoint(Margin, Margin + segments.height() + gap(Qt::Vertical)), menu));
    }
}
