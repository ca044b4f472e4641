/*
 * Draws and drives one time button that can be picked or not. setPicked moves a Tween toward 1 or
 * 0, and each tween step calls update(), so paintEvent reads the tween's current value as the
 * picked level and blends the fill, text and star colours by it. setBest adds a star, which widens
 * sizeHint and changes the accessible name built by QuickShareLogic::chipName. A factory installed
 * once lets screen readers report the chip as selectable, and as selected according to isPicked.
 */
#include "ui/quickshare/TimeChip.h"

#include "core/logic/DateText.h"
#include "ui/components/ClickAccessible.h"
#include "ui/components/Icons.h"
#include "ui/components/Style.h"
#include "ui/components/Tween.h"
#include "ui/quickshare/QuickShareLogic.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Screen readers hear a picked chip as selected, as they do for list items;
// their action picks or unpicks it, as a click does.
class TimeChipAccessible : public ClickAccessible {
public:
    explicit TimeChipAccessible(TimeChip *chip) : ClickAccessible(chip, QAccessible::Button) {}

    // Starts from ClickAccessible's state and adds the selection flags, with selected read from
    // the chip on every query, so it always matches isPicked at that moment.
    QAccessible::State state() const override
    {
        QAccessible::State s = ClickAccessible::state();
        s.selectable = true;
        s.selected = static_cast<TimeChip *>(widget())->isPicked();
        return s;
    }
};

QAccessibleInterface *chipFactory(const QString &className, QObject *object)
{
    // Matches by class name, so only TimeChip objects get this interface; returning null leaves
    // every other object to Qt's other factories.
    if (className == QLatin1String("TimeChip") && object && object->isWidgetType())
        return new TimeChipAccessible(static_cast<TimeChip *>(object));
    return nullptr;
}

// The gap between star and time, used by both sizeHint and paintEvent so the measured and the
// drawn widths agree.
constexpr int spacing = 3;
constexpr int verticalPadding = 5;
constexpr qreal starSize = 8;

} // namespace

TimeChip::TimeChip(const Slot &slot, QWidget *parent)
    : QAbstractButton(parent)
    , m_slot(slot)
    , m_fill(new Tween(this, 0.0, [this](const QVariant &) { update(); }))
{
    // A function-local static runs its lambda once per process, so the first chip installs the
    // factory and later chips do not install it again.
    static const bool installed = [] {
        QAccessible::installFactory(chipFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("timeChip"));
    setFont(Style::callout());
    setText(DateText::shortTime(slot.start));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set once here and refreshed only by setBest, since the slot's start, and so the shown time,
    // does not change.
    updateAccessibleName();
}

void TimeChip::setPicked(bool picked)
{
    if (picked == m_picked)
        return;
    m_picked = picked;
    // m_picked is already updated, so the state() that assistive tech reads in answer to this
    // event reports the new selection.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    // isPicked changes at once, but the fill follows the tween, so pickedLevel lags behind until
    // the fade ends.
    m_fill->setTarget(picked ? 1.0 : 0.0);
}

qreal TimeChip::pickedLevel() const
{
    return m_fill->value().toReal();
}

void TimeChip::setBest(bool best)
{
    if (best == m_best)
        return;
    m_best = best;
    updateAccessibleName();
    update();
}

void TimeChip::updateAccessibleName()
{
    setAccessibleName(QuickShareLogic::chipName(m_slot, m_best, QTimeZone::systemTimeZone(), QLocale()));
}

QSize TimeChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // 16 pixels of horizontal padding in all. For example, a time 50 wide gives 66, which the max
    // below raises to minimumWidth, 86; the height is the font height plus 10.
    int width = metrics.horizontalAdvance(text()) + 16;
    if (m_best)
        width += QFontMetrics(Icons::font(starSize)).horizontalAdvance(Icons::text(QStringLiteral("star.fill"))) + spacing;
    return {std::max(width, minimumWidth), metrics.height() + 2 * verticalPadding};
}

QSize TimeChip::minimumSizeHint() const
{
    // The chip may shrink to 86 wide but never below its full height.
    return {minimumWidth, sizeHint().height()};
}

QColor TimeChip::plainFill() const
{
    // Uses the quaternary fill at 60% of its own alpha, so an alpha of 0.2 becomes 0.12.
    return Style::withAlpha(Style::quaternaryFill(this), 0.6 * Style::quaternaryFill(this).alphaF());
}

QColor TimeChip::hoverShade() const
{
    return Style::withAlpha(palette().color(QPalette::WindowText), 0.06);
}

QColor TimeChip::starColor() const
{
    // Yellow where it stands out from the chip at 3:1, else a deeper gold:
    // the star alone marks the day's best time. Measured under the pointer,
    // where the chip's fill comes nearest the star.
    const QColor plain = Style::composite(plainFill(), palette().color(QPalette::Window));
    // The hover shade laid over the already composited plain fill gives the colour that actually
    // lies behind the star.
    const QColor hovered = Style::composite(hoverShade(), plain);
    return Style::readableOn(QColor(0xFF, 0xCC, 0x00), hovered, 3.0);
}

void TimeChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    // The accent fill fades in over the plain one as the chip is picked.
    const qreal level = pickedLevel();
    // The plain fill is skipped only at level 1, where the accent at full opacity covers it; the
    // accent is skipped only at level 0.
    if (level < 1.0)
        painter.fillPath(shape, plainFill());
    if (level > 0.0) {
        // The app's selection colour, deepening downwards: lighter would pale it under the text.
        const QColor accent = Style::selectionFill(this);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, accent);
        fill.setColorAt(1, accent.darker(112));
        // At level 0.5 the accent shows half over the plain fill; opacity goes back to 1 so the
        // shade, text and ring are drawn fully.
        painter.setOpacity(level);
        painter.fillPath(shape, fill);
        painter.setOpacity(1.0);
    }
    if (isDown() || underMouse())
        painter.fillPath(shape, hoverShade());

    // Text colour is the highlighted text at alpha level over the window text: plain window text
    // at 0, highlighted text at 1, and a mix during the fade.
    QColor onPicked = palette().color(QPalette::HighlightedText);
    onPicked.setAlphaF(float(level));
    const QColor foreground = Style::composite(onPicked, palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const QFont starFont = Icons::font(starSize);
    const QString star = Icons::text(QStringLiteral("star.fill"));
    const int starWidth = m_best ? QFontMetrics(starFont).horizontalAdvance(star) + spacing : 0;
    // Centres the star and time together. For example, width 86, text 50 and star 10 plus 3 give x
    // = 11.
    int x = (width() - textWidth - starWidth) / 2;
    if (m_best) {
        painter.setFont(starFont);
        painter.setPen(Style::composite(onPicked, starColor()));
        // The star's box is the glyph width only; advancing by starWidth then also skips the gap.
        const int w = starWidth - spacing;
        painter.drawText(QRect(x, 0, w, height()), Qt::AlignCenter, star);
        x += starWidth;
    }
    painter.setFont(font());
    painter.setPen(foreground);
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The focus ring sits 1 pixel inside the edge with radius 6, so it follows the shape's radius
    // 7 inside the chip.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}
