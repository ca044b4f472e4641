#include "ui/palette/PaletteRow.h"

#include "ui/components/FocusRing.h"
#include "ui/components/Icons.h"
#include "ui/components/ServiceText.h"
#include "ui/components/Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int SidePadding = 12;
constexpr int VerticalPadding = 7;
constexpr int Spacing = 10;
constexpr int GlyphWidth = 20;
constexpr qreal Radius = 7;

// Read as what it is: an item of a list, the chosen one marked selected.
class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(PaletteRow *row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->isSelected();
        state.focusable = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && row()->accessibleName().isEmpty())
            return row()->title();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            row()->click();
    }

private:
    PaletteRow *row() const { return static_cast<PaletteRow *>(widget()); }
};

QAccessibleInterface *rowFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PaletteRow"))
        return new RowAccessible(static_cast<PaletteRow *>(object));
    if (object && object->isWidgetType() && object->objectName() == PaletteRow::listName())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List);
    return nullptr;
}

} // namespace

PaletteRow::PaletteRow(QWidget *parent)
    : QAbstractButton(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(rowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("paletteRow"));
    // Reached by Tab from the search field; a click leaves the keyboard in the field.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::drawnByControl(this);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaletteRow::setContent(const QString &symbol, const QString &title, const QString &subtitle)
{
    if (symbol == m_symbol && title == m_title && subtitle == m_subtitle)
        return;
    m_symbol = symbol;
    m_title = title;
    m_subtitle = subtitle;
    // The button's text is what screen readers announce; the title itself is painted below.
    ServiceText::setText(this, title);
    setAccessibleDescription(subtitle);
    update();
}

void PaletteRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize PaletteRow::sizeHint() const
{
    const int line = std::max(fontMetrics().height(), QFontMetrics(Icons::font(font().pointSizeF())).height());
    return QSize(240, line + 2 * VerticalPadding);
}

QSize PaletteRow::minimumSizeHint() const
{
    return sizeHint();
}

void PaletteRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor secondary = Style::secondaryText(this);
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Radius, Radius);
        painter.fillPath(path, Style::selectionFill(this));
    }
    // Reached by Tab: the row itself shows that the keyboard is on it.
    if (hasFocus())
        Style::paintFocusRing(painter, QRectF(rect()), Radius, this);
    // On the fill every text takes the highlight's text colour: no paler shade reads on it.
    const QColor selectedInk = palette().color(QPalette::HighlightedText);
    const QColor ink = m_selected ? selectedInk : primary;
    const QRect inner = rect().adjusted(SidePadding, 0, -SidePadding, 0);

    painter.setFont(Icons::font(font().pointSizeF()));
    painter.setPen(m_selected ? selectedInk : secondary);
    const QRect glyph(inner.left(), inner.top(), GlyphWidth, inner.height());
    painter.drawText(glyph, Qt::AlignCenter, Icons::text(m_symbol));

    const QFont captionFont = Style::caption();
    const QFontMetrics captionMetrics(captionFont);
    const int textLeft = glyph.right() + 1 + Spacing;
    const int room = inner.right() + 1 - textLeft;
    // The title goes first; the subtitle takes what is left, at most half the row.
    // Rounded up: a width rounded down makes the eliding below cut a text that fits.
    const int fullWidth = m_subtitle.isEmpty()
        ? 0
        : int(std::ceil(QFontMetricsF(captionFont, this).horizontalAdvance(m_subtitle))) + 1;
    const int subtitleWidth = std::min(fullWidth, room / 2);
    const int titleWidth = room - (subtitleWidth > 0 ? subtitleWidth + Spacing : 0);

    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(QRect(textLeft, inner.top(), titleWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
    if (subtitleWidth > 0) {
        painter.setFont(captionFont);
        painter.setPen(m_selected ? selectedInk : secondary);
        painter.drawText(QRect(inner.right() + 1 - subtitleWidth, inner.top(), subtitleWidth, inner.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         captionMetrics.elidedText(m_subtitle, Qt::ElideRight, subtitleWidth));
    }
}
