/*
 * Shows one range of a day column as a rounded, translucent, gradient-filled widget whose geometry
 * a Tween eases toward the position AvailabilityLogic::yFor gives. A left press picks a drag kind
 * from where it lands: the start strip, the end strip or the body. Moves past a small threshold
 * make a preview range that the block draws and eases toward. Release emits changed with the
 * preview only when it differs from the committed range. Keys, the context menu and accessibility
 * actions all go through requestDelete, extend and shorten, which do nothing on a locked block.
 * Colour, stripes, hover and editability together set the fill alpha, label colour and focus ring
 * colour.
 */
#include "ui/availability/Block.h"

#include "ui/availability/AvailabilityLogic.h"
#include "ui/availability/BlockAccessible.h"
#include "ui/components/Style.h"
#include "ui/components/Tween.h"
#include "ui/components/ViewRefresh.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <cmath>

using AvailabilityMath::Edge;

namespace {
// Radius of the body's corners; the border's radius shrinks by half its width so that it stays
// concentric.
constexpr qreal cornerRadius = 6;
// Gap between the label and the block's left and right edges, and its top edge unless setLabelTop
// moved it.
constexpr int labelPadding = 4;
// A block whose shown range is shorter than this many minutes draws no label, and during a drag
// the preview's length decides.
constexpr qint64 labelMinutes = 45;
// Pixels a press must travel before a body drag begins, so that a plain click makes no preview.
constexpr qreal moveDistance = 2;
// Resizing starts after a smaller travel than moving does.
constexpr qreal resizeDistance = 1;
} // namespace

// The tween starts from an empty rect and applies each step through setGeometry over
// Motion::quickMillis.
Block::Block(QWidget *parent)
    : QWidget(parent)
    , m_geometry(new Tween(this, QRect(), [this](const QVariant &rect) { setGeometry(rect.toRect()); },
                           Motion::quickMillis))
{
    // A function-local static runs the lambda once per process, so the factory is installed once
    // however many blocks are built.
    static const bool registered = [] {
        QAccessible::installFactory(&BlockAccessible::factory);
        return true;
    }();
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("block"));
    setMouseTracking(true);
    // Hover is tracked by hand in m_hover through the enter and leave events.
    setAttribute(Qt::WA_Hover, false);
    // Reached by Tab, by day and then by start: the grid orders the blocks.
    setFocusPolicy(Qt::StrongFocus);
}

void Block::setRange(const TimeRange &range)
{
    // Equal ranges return early, so a refresh that changes nothing neither moves nor repaints the
    // block.
    if (m_range == range)
        return;
    m_range = range;
    // place jumps to the new spot, unless a tween is already running, which it retargets.
    place();
    update();
}

void Block::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    updateRingColor();
    update();
}

QColor Block::ringColor() const
{
    return Style::readableOn(palette().color(QPalette::WindowText), labelBackground(), 3.0);
}

void Block::updateRingColor()
{
    // The app's focus ring takes the highlight colour of the control it rings,
    // which hardly shows on a blue block: here it is the text colour instead.
    const QColor ring = ringColor();
    // setPalette raises a PaletteChange that event() sends back here; once the ring colour already
    // matches, the check ends that round trip.
    if (palette().color(QPalette::Highlight) == ring)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Highlight, ring);
    setPalette(p);
}

void Block::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    update();
}

void Block::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // A block that is not editable lets every press reach the column below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    // A drag under way when the block locks is dropped, so that its release cannot commit
    // anything.
    if (!editable) {
        m_pressed = Drag::none;
        m_dragging = false;
        m_hover = false;
        unsetCursor();
        setPreview(std::nullopt);
    }
    // A screen reader hears it become unavailable, or available again.
    QAccessible::State changed;
    // Only the disabled flag is reported as changed; the new value itself comes from
    // BlockAccessible::state.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    updateRingColor();
    update();
}

void Block::setStriped(bool striped)
{
    if (m_striped == striped)
        return;
    m_striped = striped;
    updateRingColor();
    update();
}

bool Block::showsLabel() const
{
    // This uses shown(), so a label can appear or vanish while a drag previews a longer or shorter
    // range.
    return shown().duration() >= labelMinutes;
}

void Block::setLabelTop(int top)
{
    if (m_labelTop == top)
        return;
    m_labelTop = top;
    update();
}

void Block::setUncovered(const QRect &area)
{
    if (m_uncovered == area)
        return;
    m_uncovered = area;
    update();
}

namespace {

QFont labelFont()
{
    return Style::weighted(Style::caption2(), QFont::DemiBold);
}

// A faded block is drawn at this opacity; its label is not.
constexpr qreal fadedOpacity = 0.55;

} // namespace

QRect Block::labelRect() const
{
    return labelLayout().first;
}

QPair<QRect, QString> Block::labelLayout() const
{
    // Blocks too short for a label, or with no label text, get an empty rect and string.
    if (!showsLabel() || m_label.isEmpty())
        return {};
    const QFontMetrics metrics(labelFont());
    const int top = m_labelTop >= 0 ? m_labelTop : labelPadding;
    // Whole lines only, at most two; a label with room for one line is cut to it.
    const int lines = std::min(2, (height() - labelPadding - top) / metrics.lineSpacing());
    const QRect room(labelPadding, top, width() - 2 * labelPadding, lines * metrics.lineSpacing());
    // lines goes to zero or below when the label's top lies at or past the block's bottom edge.
    if (lines <= 0 || room.width() <= 0)
        return {};
    const QString text = lines == 1 ? metrics.elidedText(m_label, Qt::ElideRight, room.width()) : m_label;
    // The drawn rect hugs the text's bounding box, clipped to the room, so that it is no wider or
    // taller than the text it holds.
    const QRect used =
        metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).intersected(room);
    // Striped labels sit on a small plate of their own, 2 px around the text.
    return {m_striped ? used.adjusted(-2, -1, 2, 1) : used, text};
}

QColor Block::labelBackground() const
{
    // Mirrors the opacity and alphas paintEvent uses for the fill, so the colour returned is the
    // one actually drawn under the label.
    const qreal opacity = m_editable ? 1.0 : fadedOpacity;
    QColor fill = m_color;
    // For example, a locked block that is not striped has 0.7 × 0.55 = 0.385 alpha before it is
    // composited over the page background.
    fill.setAlphaF(float((m_striped ? 0.22 : (m_hover && m_editable ? 0.85 : 0.7)) * opacity));
    return Style::composite(fill, Style::secondaryBackground(this));
}

QColor Block::labelColor() const
{
    const QColor background = labelBackground();
    if (m_striped)
        return Style::readableOn(m_color, background);
    // The fill's gradient starts lighter at the top, where the label sits.
    const qreal opacity = m_editable ? 1.0 : fadedOpacity;
    QColor top = m_color.lighter(112);
    top.setAlphaF(float((m_hover && m_editable ? 0.85 : 0.7) * opacity));
    const QColor lightest = Style::composite(top, Style::secondaryBackground(this));
    // White as long as it reads; on a light fill, a deep shade of the block's own colour.
    if (Style::contrast(Qt::white, lightest) >= 4.5 && Style::contrast(Qt::white, background) >= 4.5)
        return Qt::white;
    return Style::readableOn(m_color, background);
}

int Block::borderWidth() const
{
    // A 2 px border marks a block during its drag preview; striped blocks keep a 1 px outline
    // otherwise.
    if (m_preview)
        return 2;
    return m_striped ? 1 : 0;
}

// Both strips are handleHeight tall; on a block shorter than twice that they overlap, and
// mousePressEvent splits them at half the height.
QRect Block::handle(Edge edge) const
{
    if (edge == Edge::start)
        return QRect(0, 0, width(), handleHeight);
    return QRect(0, height() - handleHeight, width(), handleHeight);
}

void Block::place()
{
    placeShown(false);
}

void Block::placeShown(bool eased)
{
    // Without a parent there is no column width to fill, so the geometry is left untouched.
    if (!parentWidget())
        return;
    const TimeRange r = shown();
    const double top = AvailabilityLogic::yFor(r.start);
    // The height never drops below minimumHeight, so even a very short range stays visible and can
    // be grabbed.
    const double h = std::max<double>(minimumHeight, AvailabilityLogic::yFor(r.end) - top);
    const QRect to(sidePadding, int(std::lround(top)), std::max(0, parentWidget()->width() - 2 * sidePadding),
                   int(std::lround(h)));
    // A running tween is retargeted rather than jumped, so a move under way keeps easing instead
    // of snapping.
    if (eased || m_geometry->isRunning())
        m_geometry->setTarget(to);
    else
        m_geometry->jump(to);
}

void Block::requestDelete()
{
    // These three are guarded here as well as in the key handler, so that accessibility and menu
    // callers cannot edit a locked block.
    if (m_editable)
        Q_EMIT deleteRequested();
}

void Block::extend()
{
    // The new range is derived from the committed range, not from any preview.
    if (m_editable)
        Q_EMIT changed(AvailabilityLogic::extended(m_range));
}

void Block::shorten()
{
    if (m_editable)
        Q_EMIT changed(AvailabilityLogic::shortened(m_range));
}

void Block::keyPressEvent(QKeyEvent *event)
{
    // A pointer to a member function holds the chosen edit; only the exact key combinations match,
    // so Delete with a modifier does nothing.
    void (Block::*edit)() = nullptr;
    const QKeyCombination key = event->keyCombination();
    if (key == QKeyCombination(Qt::NoModifier, Qt::Key_Delete))
        edit = &Block::requestDelete;
    else if (key == QKeyCombination(Qt::ShiftModifier, Qt::Key_Down))
        edit = &Block::extend;
    else if (key == QKeyCombination(Qt::ShiftModifier, Qt::Key_Up))
        edit = &Block::shorten;
    // A locked block, or any other key, is passed on to QWidget so that the parent can still
    // handle it.
    if (!m_editable || !edit) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key held down can arrive before the grid has redrawn the last edit:
    // redraw first, and a block replaced by then hands the key to the one
    // that took its place and focus.
    ViewRefresh::settle(window());
    if (isHidden()) {
        if (auto *next = qobject_cast<Block *>(QApplication::focusWidget()); next && next != this)
            next->keyPressEvent(event);
        return;
    }
    (this->*edit)();
}

void Block::setPreview(const std::optional<TimeRange> &preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    // A preview always eases, unlike setRange.
    placeShown(true);
    update();
}

void Block::commitPreview()
{
    // The preview is copied before it is cleared, since both the comparison and the emitted value
    // need it.
    const std::optional<TimeRange> preview = m_preview;
    if (!preview || *preview == m_range) {
        setPreview(std::nullopt);
        return;
    }
    // The block stays where the drag left it, where the new range lands. The
    // owner answers within a few turns of the event loop; a change it refused
    // by then eases back.
    m_preview.reset();
    update();
    Q_EMIT changed(*preview);
    // After the spring delay placeShown reads shown(), which is now m_range: if the owner applied
    // the edit, the block stays put; if not, it eases back. The timer is tied to this block and
    // goes with it.
    QTimer::singleShot(Motion::springMillis, this, [this] { placeShown(true); });
}

bool Block::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        updateRingColor();
    if (event->type() == QEvent::ToolTip) {
        // Locked blocks swallow the tooltip event, so no tooltip appears and none is shown from
        // the column behind.
        if (!m_editable) {
            event->ignore();
            return true;
        }
        // The tooltip follows shown(), so during a drag it reads out the previewed range.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), AvailabilityLogic::tooltip(shown()), this);
        return true;
    }
    return QWidget::event(event);
}

void Block::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole body fades while locked; the label later resets opacity for itself.
    if (!m_editable)
        p.setOpacity(fadedOpacity);

    const QRectF body = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(body, cornerRadius, cornerRadius);
    // The hole set by setUncovered is cut out of the fill, so that a working-hours label lying
    // below shows through untinted.
    if (!m_uncovered.isEmpty()) {
        QPainterPath hole;
        hole.addRoundedRect(QRectF(m_uncovered), 3, 3);
        path = path.subtracted(hole);
    }
    QColor fill = m_color;
    if (m_striped)
        fill.setAlphaF(0.22f);
    else
        fill.setAlphaF(m_hover && m_editable ? 0.85f : 0.7f);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    QColor light = fill.lighter(112);
    // The alpha is copied over so that both gradient stops share the fill's transparency.
    light.setAlphaF(fill.alphaF());
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, fill);
    p.fillPath(path, gradient);

    if (const int border = borderWidth(); border > 0) {
        QColor stroke = m_color;
        stroke.setAlphaF(0.9f);
        // The pen is inset by half its width, so the stroke lies wholly inside the widget's rect
        // and is not clipped.
        const qreal inset = border / 2.0;
        p.setPen(QPen(stroke, border));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    }

    if (const auto [label, shown] = labelLayout(); !label.isEmpty()) {
        // Faded or not, the label itself stays fully readable.
        p.setOpacity(1.0);
        if (m_striped) {
            // Its own plate: whatever lies under the translucent block, the label reads.
            p.setPen(Qt::NoPen);
            p.setBrush(labelBackground());
            p.drawRoundedRect(QRectF(label), 3, 3);
        }
        p.setFont(labelFont());
        p.setPen(labelColor());
        const QRect text = m_striped ? label.adjusted(2, 1, -2, -1) : label;
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
        // The fade is restored so the handle capsules drawn next match the faded body.
        if (!m_editable)
            p.setOpacity(fadedOpacity);
    }

    // The handle capsules, 18×4 px and centred in each resize strip, show only while an editable
    // block is hovered.
    if (m_editable && m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        for (Edge edge : {Edge::start, Edge::end}) {
            const QRectF strip = handle(edge);
            const QRectF capsule(strip.center().x() - 9, strip.center().y() - 2, 18, 4);
            p.drawRoundedRect(capsule, 2, 2);
        }
    }
}

void Block::mousePressEvent(QMouseEvent *event)
{
    // Ignored presses travel to the column, which treats them as the start of a new range.
    if (!m_editable || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // For example, in a 14 px block the start strip covers y 0–9 and the end strip y 4–13. A press
    // at y 6 passes 6 < 7.5 and resizes the start, while y 8 falls to the end.
    if (handle(Edge::start).contains(pos) && pos.y() < height() / 2.0 + 0.5)
        m_pressed = Drag::start;
    else if (handle(Edge::end).contains(pos))
        m_pressed = Drag::end;
    else
        m_pressed = Drag::move;
    m_dragging = false;
    m_pressAt = mapToParent(event->position());
    event->accept();
}

void Block::mouseMoveEvent(QMouseEvent *event)
{
    // With no press held, a move only updates the cursor over the handles.
    if (m_pressed == Drag::none) {
        updateCursor(event->position());
        return;
    }
    const QPointF at = mapToParent(event->position());
    const QPointF moved = at - m_pressAt;
    if (!m_dragging) {
        const qreal needed = m_pressed == Drag::move ? moveDistance : resizeDistance;
        // Below the threshold nothing is previewed; once passed, the drag stays on until release
        // even if the pointer comes back.
        if (std::hypot(moved.x(), moved.y()) < needed)
            return;
        m_dragging = true;
    }
    switch (m_pressed) {
    case Drag::move:
        // Each preview is worked out again from the committed range and the total vertical offset
        // since the press, so steps never pile up.
        setPreview(AvailabilityLogic::movePreview(m_range, moved.y()));
        break;
    case Drag::start:
        setPreview(AvailabilityLogic::resizePreview(m_range, Edge::start, moved.y()));
        break;
    case Drag::end:
        setPreview(AvailabilityLogic::resizePreview(m_range, Edge::end, moved.y()));
        break;
    case Drag::none:
        break;
    }
}

void Block::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press of ours is ignored, so that it reaches whoever took the press.
    if (m_pressed == Drag::none || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool dragged = m_dragging;
    // The state is cleared before committing, so that the signal's handlers see the block as idle.
    m_pressed = Drag::none;
    m_dragging = false;
    // A click that never passed the threshold emits nothing.
    if (dragged)
        commitPreview();
    updateCursor(event->position());
}

void Block::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    updateCursor(event->position());
    update();
}

void Block::leaveEvent(QEvent *)
{
    m_hover = false;
    // During a drag the resize cursor stays even after the pointer leaves the block.
    if (m_pressed == Drag::none)
        unsetCursor();
    update();
}

void Block::updateCursor(const QPointF &pos)
{
    const QPoint p = pos.toPoint();
    if (m_editable && (handle(Edge::start).contains(p) || handle(Edge::end).contains(p)))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void Block::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    // The menu deletes itself once closed, so each right-click builds a fresh one.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("blockMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Block> self = this;
    // The QPointer skips the delete when the block is already gone by the time the action fires.
    menu->addAction(QStringLiteral("Delete"), this, [self] {
        if (self)
            self->requestDelete();
    });
    menu->popup(event->globalPos());
}
