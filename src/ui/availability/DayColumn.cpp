/*
 * Shows one weekday as a column of hour lines holding Block widgets, keyed by working-hours range
 * or by a "focus:" key for focus blocks. setContent is the refresh path: it syncs the blocks with
 * the draft settings, keeps keyboard focus on a replaced or nearest block, stacks the layers and
 * arranges the labels. A block's signals are looked up again by key in the current draft and
 * turned into model edits through AvailabilityLogic. A press and drag on empty space draws a new
 * range on a mouse-transparent overlay and adds it on release. The page's later refresh brings
 * each edit back through setContent.
 */
#include "ui/availability/DayColumn.h"

#include "app/AppModel.h"
#include "ui/availability/Block.h"
#include "ui/components/FocusRing.h"
#include "ui/components/Style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <cmath>
#include <utility>

namespace {
// A press on empty space must move this many pixels before a new range appears.
constexpr qreal createDistance = 3;
// Focus block keys start with this; reportChange and reportDelete use it to tell the two kinds
// apart.
const QString focusPrefix = QStringLiteral("focus:");
} // namespace

using AvailabilityLogic::Mode;

DayColumn::DayColumn(AppModel *model, qint64 weekday, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_weekday(weekday)
    , m_overlay(new QWidget(this))
{
    setObjectName(QStringLiteral("dayColumn%1").arg(weekday));
    setFixedHeight(AvailabilityLogic::columnHeight);
    setMinimumWidth(40);
    // Maps the model's weekday onto Qt's 1 = Monday … 7 = Sunday: weekday 1 becomes 7 (Sunday),
    // and weekday 2 becomes 1 (Monday).
    const int qtDay = weekday == 1 ? 7 : int(weekday) - 1;
    setAccessibleName(QLocale().dayName(qtDay, QLocale::LongFormat));
    // The overlay lets presses through to the column and draws nothing of its own: the event
    // filter paints the range being created onto it.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->installEventFilter(this);
    m_overlay->hide();
}

QList<Block *> DayColumn::blocks() const
{
    return m_blocks.widgets();
}

Block *DayColumn::makeBlock(const QString &key, bool focus)
{
    auto *b = new Block(this);
    b->setObjectName(focus ? QStringLiteral("focusBlock") : QStringLiteral("hoursBlock"));
    b->setColor(focus ? Style::purple() : Style::blue());
    b->setStriped(focus);
    // The key is captured, not an index, so that a report is matched against the draft as it
    // stands when it arrives.
    connect(b, &Block::changed, this, [this, key](const TimeRange &range) { reportChange(key, range); });
    connect(b, &Block::deleteRequested, this, [this, key] { reportDelete(key); });
    b->show();
    return b;
}

void DayColumn::setContent(const HostSettings &settings, Mode mode)
{
    const QList<TimeRange> ranges = AvailabilityLogic::rangesOf(settings, m_weekday);
    const QList<FocusBlock> focus = AvailabilityLogic::focusOf(settings, m_weekday);
    // The last report is taken and cleared on every call, early return included, so that a stale
    // one never guides a later refresh.
    const std::optional<TimeRange> edited = std::exchange(m_focusedReport, std::nullopt);
    // Nothing changed and every block exists, so neither the widgets nor focus are touched.
    if (ranges == m_ranges && focus == m_focus && mode == m_mode && m_blocks.size() == ranges.size() + focus.size())
        return;
    m_mode = mode;
    m_ranges = ranges;
    m_focus = focus;
    const QStringList rangeKeys = AvailabilityLogic::rangeKeys(ranges);
    const QStringList focusKeys = AvailabilityLogic::focusKeys(focus);
    const bool sameSet = rangeKeys == m_rangeKeys && focusKeys == m_focusKeys;
    // Working hours are known by their range, so an edited range is a new
    // block: focus goes on to the block that took its place, not down the page.
    const QString withFocus = focusedKey();
    Block *focused = m_blocks.value(withFocus);
    // The focused block is going when its key is absent from both new key lists.
    const bool going = focused && !rangeKeys.contains(withFocus) && !focusKeys.contains(withFocus);
    QString refocus;
    if (going && !focused->isStriped()) {
        const TimeRange was = edited.value_or(focused->range());
        // The first new range overlapping the edited one takes focus; for example, 9:00–12:00
        // stretched to 12:30 has a new key but overlaps itself.
        for (qsizetype i = 0; i < ranges.size() && refocus.isEmpty(); ++i) {
            if (ranges[i].start < was.end && was.start < ranges[i].end)
                refocus = rangeKeys[i];
        }
    }
    // Deleted, here or on the web: on to the nearest block of its kind that
    // day, else the day itself. Left to Qt, focus would go on down the page
    // to the next control, scrolling there, and the next arrow key would edit it.
    if (going && refocus.isEmpty() && (focused->isStriped() ? mode == Mode::focus : mode == Mode::hours)) {
        QList<TimeRange> sameKind;
        if (focused->isStriped()) {
            for (const FocusBlock &b : focus)
                sameKind.append(b.range);
        } else {
            sameKind = ranges;
        }
        // Only when that kind is editable in the current mode does focus move to a sibling block.
        const qsizetype next = AvailabilityLogic::focusAfterDelete(sameKind, focused->range());
        if (next >= 0)
            refocus = focused->isStriped() ? focusKeys[next] : rangeKeys[next];
    }
    // Whether the keyboard ring was on the old block decides the focus reason, so the ring carries
    // over to the new one.
    const bool ringed = going && FocusRing::ringed() == focused;
    // Held here while the old block goes, so that nothing else takes it.
    if (going)
        setFocus(ringed ? Qt::TabFocusReason : Qt::OtherFocusReason);
    m_rangeKeys = rangeKeys;
    m_focusKeys = focusKeys;

    // Never from a block's own handler: the page calls this from a queued refresh.
    const qsizetype hours = ranges.size();
    // sync creates blocks for new keys and updates each one by index; indices below hours are
    // working hours, the rest focus blocks.
    m_blocks.sync(
        rangeKeys + focusKeys, [this, &rangeKeys, &focusKeys, hours](qsizetype i) {
            return i < hours ? makeBlock(rangeKeys[i], false) : makeBlock(focusKeys[i - hours], true);
        },
        [this, &ranges, &focus, hours, mode](Block *b, qsizetype i) {
            if (i < hours) {
                const TimeRange &range = ranges[i];
                b->setRange(range);
                b->setLabel(AvailabilityLogic::blockLabel(range));
                // Each kind is editable only in its own mode, so blocks of the other kind fade and
                // let presses through.
                b->setEditable(mode == Mode::hours);
                b->setAccessibleName(AvailabilityLogic::hoursAccessibleName(m_weekday, range));
            } else {
                const FocusBlock &block = focus[i - hours];
                b->setRange(block.range);
                b->setLabel(AvailabilityLogic::focusTitle(block));
                b->setEditable(mode == Mode::focus);
                b->setAccessibleName(AvailabilityLogic::focusAccessibleName(m_weekday, block));
            }
            b->place();
        });
    // The stacking order needs redoing only when the set of keys changed.
    if (!sameSet) {
        // Focus blocks lie over working hours, the drawing preview over both.
        for (const QString &key : focusKeys)
            m_blocks.value(key)->raise();
        m_overlay->raise();
    }
    arrangeLabels();
    // Focus is handed on only after sync, once the new block exists.
    if (Block *next = m_blocks.value(refocus))
        next->setFocus(ringed ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

QString DayColumn::focusedKey() const
{
    // The widget and key lists share one order, so the index of the focused widget gives its key.
    const QList<Block *> &widgets = m_blocks.widgets();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets[i]->hasFocus())
            return m_blocks.keys().at(i);
    }
    return {};
}

void DayColumn::arrangeLabels()
{
    // A focus block's label never lies on the working-hours label it covers: it
    // moves below that label, which shows through untinted, or, in a block too
    // short for that, the hours label moves below the focus block.
    QList<Block *> hours;
    QList<Block *> focus;
    // Every label top and hole is reset first, so a layout left over from earlier geometry never
    // persists.
    for (Block *b : blocks()) {
        b->setLabelTop(-1);
        b->setUncovered({});
        (b->isStriped() ? focus : hours).append(b);
    }
    for (Block *f : std::as_const(focus)) {
        for (Block *h : std::as_const(hours)) {
            const QRect covered = h->labelRect().translated(h->pos());
            if (covered.isEmpty() || !covered.intersects(f->geometry()))
                continue;
            // For example, an hours label covering y 104–120 of the column over a focus block at y
            // 100 puts the focus label top at 120 + 3 − 100 = 23.
            f->setLabelTop(covered.bottom() + 3 - f->y());
            if (!f->labelRect().isEmpty()) {
                // The hours label shows through the focus block without its tint.
                f->setUncovered(covered.translated(-f->pos()).adjusted(-2, -1, 2, 1));
                continue;
            }
            // The focus label did not fit below, so the hours label moves 3 px below the focus
            // block instead.
            f->setLabelTop(-1);
            h->setLabelTop(f->geometry().bottom() + 3 - h->y());
        }
    }
}

void DayColumn::reportChange(const QString &key, const TimeRange &range)
{
    // The range is remembered for setContent, which uses it to find the working-hours block that
    // replaces the focused one.
    if (key == focusedKey())
        m_focusedReport = range;
    const std::optional<HostSettings> &draft = m_model->draftSettings();
    // Without a draft there is nothing to edit, and the report is dropped.
    if (!draft)
        return;
    if (key.startsWith(focusPrefix)) {
        const QList<FocusBlock> focus = AvailabilityLogic::focusOf(*draft, m_weekday);
        const qsizetype index = AvailabilityLogic::focusKeys(focus).indexOf(key);
        // A key no longer in the draft, edited or deleted elsewhere, matches no index and changes
        // nothing.
        if (index >= 0)
            setFocusRange(focus[index].id, range);
        return;
    }
    const QList<TimeRange> ranges = AvailabilityLogic::rangesOf(*draft, m_weekday);
    const qsizetype index = AvailabilityLogic::rangeKeys(ranges).indexOf(key);
    if (index >= 0)
        commitReplace(index, range);
}

void DayColumn::reportDelete(const QString &key)
{
    const std::optional<HostSettings> &draft = m_model->draftSettings();
    if (!draft)
        return;
    if (key.startsWith(focusPrefix)) {
        const QList<FocusBlock> focus = AvailabilityLogic::focusOf(*draft, m_weekday);
        const qsizetype index = AvailabilityLogic::focusKeys(focus).indexOf(key);
        if (index >= 0)
            removeFocusBlock(focus[index].id);
        return;
    }
    const QList<TimeRange> ranges = AvailabilityLogic::rangesOf(*draft, m_weekday);
    const qsizetype index = AvailabilityLogic::rangeKeys(ranges).indexOf(key);
    if (index >= 0)
        commitDelete(index);
}

void DayColumn::commitAdd(const TimeRange &range)
{
    const Mode mode = m_mode;
    const qint64 weekday = m_weekday;
    // Only a focus block gets a fresh id; working hours are added with an empty one.
    const QString id = mode == Mode::focus ? QUuid::createUuid().toString(QUuid::WithoutBraces) : QString();
    // The mode, weekday and id are copied into the lambda, since editSettings runs it on the
    // settings.
    m_model->editSettings([=](HostSettings &s) { AvailabilityLogic::add(s, mode, weekday, range, id); });
}

void DayColumn::commitReplace(qsizetype index, const TimeRange &range)
{
    const QList<TimeRange> drawn =
        m_model->draftSettings() ? AvailabilityLogic::rangesOf(*m_model->draftSettings(), m_weekday) : m_ranges;
    // An index outside the list makes no edit.
    if (index < 0 || index >= drawn.size())
        return;
    const qint64 weekday = m_weekday;
    m_model->editSettings([=](HostSettings &s) { AvailabilityLogic::replace(s, weekday, drawn, index, range); });
}

void DayColumn::commitDelete(qsizetype index)
{
    const QList<TimeRange> drawn =
        m_model->draftSettings() ? AvailabilityLogic::rangesOf(*m_model->draftSettings(), m_weekday) : m_ranges;
    if (index < 0 || index >= drawn.size())
        return;
    const qint64 weekday = m_weekday;
    m_model->editSettings([=](HostSettings &s) { AvailabilityLogic::remove(s, weekday, drawn, index); });
}

void DayColumn::setFocusRange(const QString &id, const TimeRange &range)
{
    m_model->editSettings([=](HostSettings &s) { AvailabilityLogic::setFocusRange(s, id, range); });
}

void DayColumn::removeFocusBlock(const QString &id)
{
    m_model->editSettings([=](HostSettings &s) { AvailabilityLogic::removeFocusBlock(s, id); });
}

void DayColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor line = palette().color(QPalette::WindowText);
    // The hour lines are faint: 0.12 × 0.6 = 0.072 of the text colour's alpha.
    line.setAlphaF(0.12f * 0.6f);
    p.setPen(QPen(line, 1));
    for (int h = 0; h < AvailabilityLogic::hourRows; ++h) {
        const int y = int(h * AvailabilityLogic::hourHeight);
        p.drawLine(0, y, width(), y);
    }
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.15f);
    p.setPen(QPen(divider, 1));
    // A left divider separates this day from the one before.
    p.drawLine(0, 0, 0, height());
    // Holding focus after its last block went: the day shows it has it.
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        Style::paintFocusRing(p, QRectF(rect()), 6, this);
    }
}

void DayColumn::focusInEvent(QFocusEvent *)
{
    update();
}

void DayColumn::focusOutEvent(QFocusEvent *)
{
    update();
}

void DayColumn::resizeEvent(QResizeEvent *)
{
    m_overlay->setGeometry(rect());
    for (Block *b : blocks())
        b->place();
    arrangeLabels();
}

void DayColumn::paintCreation(QWidget *overlay)
{
    if (!m_creating)
        return;
    QPainter p(overlay);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = AvailabilityLogic::yFor(m_creating->start);
    // The preview box is at least 8 px tall even for a tiny drag, with its range text centred
    // inside.
    const double h = std::max(8.0, AvailabilityLogic::yFor(m_creating->end) - top);
    const QRectF box(Block::sidePadding, top, overlay->width() - 2 * Block::sidePadding, h);
    QColor fill = m_mode == Mode::focus ? Style::purple() : Style::blue();
    fill.setAlphaF(0.35f);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    p.fillPath(path, fill);
    p.setFont(Style::weighted(Style::caption2(), QFont::Bold));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(box, Qt::AlignCenter, AvailabilityLogic::rangeText(*m_creating));
}

bool DayColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && event->type() == QEvent::Paint) {
        paintCreation(m_overlay);
        // Returning true stops the overlay from painting itself, so only the creation preview is
        // drawn on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DayColumn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressAt = event->position();
    // The press is accepted so that the move and release that follow also come to the column.
    event->accept();
}

void DayColumn::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF at = event->position();
    const QPointF moved = at - *m_pressAt;
    if (!m_creating && std::hypot(moved.x(), moved.y()) < createDistance)
        return;
    // The range is worked out from the press and current heights on each move, and the overlay
    // repaints only when it changes.
    const TimeRange range = AvailabilityLogic::creatingRange(m_pressAt->y(), at.y());
    if (m_creating == range)
        return;
    m_creating = range;
    m_overlay->show();
    m_overlay->update();
}

void DayColumn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        event->ignore();
        return;
    }
    const std::optional<TimeRange> created = m_creating;
    // The state is cleared before the edit, so that a refresh triggered by it sees no creation
    // under way.
    m_pressAt.reset();
    m_creating.reset();
    m_overlay->hide();
    // A click that never passed the threshold adds nothing.
    if (created)
        commitAdd(*created);
}
