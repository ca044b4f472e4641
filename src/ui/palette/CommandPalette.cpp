/*
 * Shows the command palette: it covers the area it is given, paints a shadow and a rounded panel,
 * and lays out a search field, a divider and a scrolling list inside that panel. The list is a
 * fixed set of rows made once; render() rebuilds the table with PaletteCommands::build, filters it
 * with results() and refills the rows, hiding the ones it does not use. Typing redraws at once.
 * Model signals go through a zero-interval single-shot timer, so several changes in one turn lead
 * to a single redraw. Keys reach eventFilter from the field and from the rows. close() sets
 * m_closed so that queued redraws are skipped, and showEvent clears it and redraws.
 */
#include "ui/palette/CommandPalette.h"

#include "app/AppModel.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Icons.h"
#include "ui/components/Motion.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Style.h"
#include "ui/palette/PaletteCommands.h"
#include "ui/palette/PaletteRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int PanelWidth = 560;
constexpr int PanelTop = 80;
constexpr qreal PanelRadius = 14;
constexpr int ListMaxHeight = 340;
constexpr int ListPadding = 6;
constexpr int RowSpacing = 2;
// The shadow rings spread over this many pixels around the panel's edge. In paintEvent they reach
// from 13 px inside the edge to 15 px outside it.
constexpr int ShadowRadius = 30;
constexpr int ShadowDrop = 12;
constexpr qreal ShadowOpacity = 0.25;
// Duration of the animated scroll that brings the selected row into view.
constexpr int ScrollMillis = 120;

} // namespace

CommandPalette::CommandPalette(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_commands(commands)
    , m_panel(new QWidget(this))
    , m_field(new QLineEdit(m_panel))
    , m_scroll(new QScrollArea(m_panel))
    , m_list(new QWidget)
    , m_empty(new QLabel(QStringLiteral("No matches"), m_list))
    , m_redraw(new QTimer(this))
    , m_scrolling(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("commandPalette"));
    m_panel->setObjectName(QStringLiteral("palettePanel"));
    m_panel->setFixedWidth(PanelWidth);
    // Whoever focuses the palette focuses its search field.
    setFocusProxy(m_field);
    // Announced as what it is when the keyboard comes in; the field alone says it has focus.
    AccessibleRole::makeModal(this, QStringLiteral("Command palette"));

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 14, 14, 14);
    auto *glass = new QLabel(m_panel);
    Icons::apply(glass, QStringLiteral("magnifyingglass"), Style::title3().pointSizeF(), Style::secondaryText);
    searchRow->addWidget(glass);
    m_field->setObjectName(QStringLiteral("paletteSearch"));
    m_field->setPlaceholderText(QStringLiteral("Type a command or search bookings\u2026"));
    m_field->setAccessibleName(QStringLiteral("Search commands"));
    m_field->setFont(Style::title3());
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The filter sees arrows, Return and Escape before the line edit handles them.
    m_field->installEventFilter(this);
    searchRow->addWidget(m_field, 1);

    auto *divider = new QWidget(m_panel);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    PaletteFollow::follow(divider, PaletteFollow::Aspect::fill, [](QWidget *line, const QWidget *surroundings) {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, Style::quaternaryFill(surroundings));
        line->setPalette(p);
    });

    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(ListPadding, ListPadding, ListPadding, ListPadding);
    listLayout->setSpacing(RowSpacing);
    // One row per possible result, made once. render() refills, shows and hides these rows instead
    // of creating widgets on every keystroke.
    for (qsizetype i = 0; i < PaletteCommands::MaxResults; ++i) {
        auto *row = new PaletteRow(m_list);
        row->hide();
        // Captured by value. A click runs whatever m_results holds at this position when clicked,
        // and that is what render() last put on this row.
        const int position = int(i);
        // Runs what the row shows, without moving the selection first.
        connect(row, &QAbstractButton::clicked, this, [this, position] { run(position); });
        // Lets eventFilter select a row that gains focus through Tab and run it on Return.
        row->installEventFilter(this);
        listLayout->addWidget(row);
        m_rows.append(row);
    }
    m_list->setObjectName(PaletteRow::listName());
    m_list->setAccessibleName(QStringLiteral("Results"));
    m_empty->setObjectName(QStringLiteral("paletteNoMatches"));
    Style::setForeground(m_empty, Style::secondaryText);
    m_empty->setContentsMargins(8, 8, 8, 8);
    m_empty->hide();
    listLayout->addWidget(m_empty);
    // The stretch takes any height the viewport has beyond the shown rows, so the rows stay packed
    // at the top.
    listLayout->addStretch(1);
    m_list->setAutoFillBackground(false);

    m_scroll->setObjectName(QStringLiteral("paletteResults"));
    m_scroll->setWidget(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area out of the Tab chain; focusNextPrevChild cycles only through the field
    // and the rows.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *panelLayout = new QVBoxLayout(m_panel);
    // The list's scroll bar stays clear of the rounded corners.
    panelLayout->setContentsMargins(0, 0, 4, 6);
    panelLayout->setSpacing(0);
    panelLayout->addLayout(searchRow);
    panelLayout->addWidget(divider);
    panelLayout->addWidget(m_scroll);

    m_scrolling->setDuration(ScrollMillis);
    m_scrolling->setEasingCurve(Motion::easing);
    // The animation moves the scroll bar, and scrollToSelection sets where it starts and ends.
    connect(m_scrolling, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    // A new query starts with the first result selected and is drawn at once, not through the
    // timer.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_index = 0;
        render();
    });

    // A changed table is drawn on the next turn of the event loop; several
    // changes at once draw once.
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(0);
    connect(m_redraw, &QTimer::timeout, this, [this] {
        // Closed and fading out: it keeps showing what the host left.
        if (!m_closed)
            render();
    });
    // Only these two signals mark the cached bookings stale, so render() reloads them only after
    // such a change.
    for (auto signal : {&AppModel::snapshotChanged, &AppModel::historyChanged}) {
        connect(model, signal, this, [this] {
            m_latestStale = true;
            m_redraw->start();
        });
    }
    // The rest of the table reads the clock's minute, the service address and
    // whether the account in use is known.
    connect(model, &AppModel::ticked, m_redraw, qOverload<>(&QTimer::start));
    connect(model, &AppModel::serverURLChanged, m_redraw, qOverload<>(&QTimer::start));
    connect(model, &AppModel::canActChanged, m_redraw, qOverload<>(&QTimer::start));

    // The first render sizes the list and the panel before the palette is ever shown.
    render();
}

QString CommandPalette::query() const
{
    return m_field->text();
}

// Positions count shown rows, so the check is against m_results and not against m_rows.
void CommandPalette::run(int position)
{
    if (position < 0 || position >= m_results.size())
        return;
    // A copy, so the command keeps its own callable even if m_results is refilled before it runs.
    const PaletteCommand command = m_results[position];
    // The palette closes before the command acts, so what the command opens or changes is not
    // covered by the palette.
    close();
    if (command.run)
        command.run();
}

void CommandPalette::close()
{
    // Queued and later timer redraws are skipped until showEvent clears this flag.
    m_closed = true;
    m_model->setShowPalette(false);
    m_redraw->stop();
    // Blocks textChanged, which would reset the selection and render the empty query. The rows
    // keep their last contents while the host takes the palette away.
    const QSignalBlocker blocker(m_field);
    m_field->clear();
    m_index = 0;
}

void CommandPalette::render()
{
    // This render covers any redraw already queued.
    m_redraw->stop();
    if (m_latestStale) {
        m_latest = PaletteCommands::latestBookings(*m_model);
        m_latestStale = false;
    }
    const QList<PaletteCommand> table =
        PaletteCommands::build(m_model, m_commands, m_latest, m_model->clock().now());
    m_results = PaletteCommands::results(table, m_field->text());

    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        PaletteRow *row = m_rows[i];
        if (i < m_results.size()) {
            const PaletteCommand &command = m_results[i];
            row->setContent(command.symbol, command.title, PaletteCommands::subtitle(command));
            // If m_index lies past the results, no row is marked.
            row->setSelected(i == m_index);
            row->show();
        } else {
            row->hide();
            // Clears the mark on a hidden row, so the row is not shown selected the next time it
            // is used.
            row->setSelected(false);
        }
    }
    m_empty->setVisible(m_results.isEmpty());

    // The list is as tall as its rows, up to the cap; beyond it, it scrolls.
    m_list->layout()->activate();
    int height = 2 * ListPadding;
    if (m_results.isEmpty()) {
        height += m_empty->sizeHint().height();
    } else {
        const int rowHeight = m_rows.first()->sizeHint().height();
        // For example, 3 results with 30 px rows give 12 + 90 + 4 = 106 px. 12 results give 12 +
        // 360 + 22 = 394 px, which is capped to 340 px, and the list scrolls.
        height += int(m_results.size()) * rowHeight + int(m_results.size() - 1) * RowSpacing;
    }
    m_scroll->setFixedHeight(std::min(height, ListMaxHeight));
    placePanel();
    // After a height change, the selected row is brought back into view.
    scrollToSelection();
}

// Callers keep index between 0 and the last result: Up clamps it at 0, Down clamps it at the last
// result, and focus gives it the index of a shown row.
void CommandPalette::select(int index)
{
    if (index == m_index)
        return;
    // The old index is unmarked only if it names a row.
    if (m_index >= 0 && m_index < m_rows.size())
        m_rows[m_index]->setSelected(false);
    m_index = index;
    if (m_index < m_results.size())
        m_rows[m_index]->setSelected(true);
    scrollToSelection();
}

void CommandPalette::scrollToSelection()
{
    // With no results there is no row to scroll to.
    if (m_index >= m_results.size())
        return;
    m_list->layout()->activate();
    const QRect row = m_rows[m_index]->geometry();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // While a scroll is running, the target is measured from where it will end, so quick Down
    // presses continue from there instead of from a midway value.
    const int top = m_scrolling->state() == QAbstractAnimation::Running ? m_scrolling->endValue().toInt() : bar->value();
    const int viewport = m_scroll->viewport()->height();
    // For example, with a 340 px viewport at top 0 and a row spanning y 360 to 389, the target is
    // 390 − 340 = 50. A row above the top scrolls up to its own top.
    int target = top;
    if (row.top() < top)
        target = row.top();
    else if (row.bottom() + 1 > top + viewport)
        target = row.bottom() + 1 - viewport;
    // std::max keeps the clamp range valid even when the bar's maximum is below its minimum.
    target = std::clamp(target, bar->minimum(), std::max(bar->minimum(), bar->maximum()));
    if (target == top)
        return;
    m_scrolling->stop();
    // A hidden palette jumps straight to the target, with no animation.
    if (!isVisible()) {
        bar->setValue(target);
        return;
    }
    // A scroll that changes direction starts from the bar's current position.
    m_scrolling->setStartValue(bar->value());
    m_scrolling->setEndValue(target);
    m_scrolling->start();
}

// The panel is centred across the width and sits PanelTop below the top; for example, a width of
// 1000 puts its left edge at 220. update() is needed because this widget paints the panel's shadow
// and background.
void CommandPalette::placePanel()
{
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry((width() - PanelWidth) / 2, PanelTop, PanelWidth, height);
    update();
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A row reached by Tab is the selected one.
        const int position = int(m_rows.indexOf(qobject_cast<PaletteRow *>(watched)));
        if (position >= 0)
            select(position);
    }
    if (event->type() == QEvent::KeyPress && watched != m_field) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int position = int(m_rows.indexOf(qobject_cast<PaletteRow *>(watched)));
        // Return or Enter on a focused row runs that row. The Keypad modifier is allowed, but any
        // other modifier lets the key pass.
        if (position >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            run(position);
            return true;
        }
    }
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            // With 5 results, Down at index 4 stays at 4. With no results it stays at 0.
            select(std::min(m_index + 1, std::max(int(m_results.size()) - 1, 0)));
            return true;
        case Qt::Key_Up:
            select(std::max(m_index - 1, 0));
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A modified Return goes on to the line edit and its parents.
            if (key->modifiers() & ~Qt::KeypadModifier)
                break;
            run(m_index);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CommandPalette::focusNextPrevChild(bool next)
{
    // The order is the field, then the shown rows. With 3 rows, Shift+Tab from the field goes to
    // (0 + 3) % 4 = 3, the last row. If focus is anywhere else, it goes to the field. Returning
    // true stops Qt from moving focus out of the palette.
    QList<QWidget *> chain{m_field};
    for (PaletteRow *row : std::as_const(m_rows)) {
        if (row->isVisible())
            chain.append(row);
    }
    const qsizetype at = chain.indexOf(focusWidget());
    qsizetype to = 0;
    if (at >= 0)
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void CommandPalette::keyPressEvent(QKeyEvent *event)
{
    // Reaches here from whatever inside the palette has the focus.
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the palette from any child that does not handle the key itself.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CommandPalette::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On reopening, redraws are allowed again, the selection returns to the top, and render()
    // draws what changed while the palette was closed.
    m_closed = false;
    m_index = 0;
    render();
    m_field->setFocus(Qt::PopupFocusReason);
}

void CommandPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the panel again for the new size.
    placePanel();
}

void CommandPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(m_panel->geometry());

    // A soft shadow below the panel: rings that each add a little darkness,
    // so it fades out over the blur radius.
    constexpr int Steps = 15;
    const QRectF dropped = panel.translated(0, ShadowDrop);
    painter.setPen(Qt::NoPen);
    // Fifteen rings, painted from largest to smallest, each with alpha int(255 × 0.25 / 15) = 4.
    // Where more rings overlap, the shadow is darker. The smallest ring has radius max(14 − 13, 2)
    // = 2.
    for (int i = Steps; i >= 1; --i) {
        const qreal grow = ShadowRadius * qreal(i) / Steps - ShadowRadius / 2.0;
        painter.setBrush(QColor(0, 0, 0, int(255 * ShadowOpacity / Steps)));
        const qreal radius = std::max<qreal>(PanelRadius + grow, 2);
        painter.drawRoundedRect(dropped.adjusted(-grow, -grow, grow, grow), radius, radius);
    }

    QPainterPath shape;
    shape.addRoundedRect(panel, PanelRadius, PanelRadius);
    // The panel's background comes from this widget's Window colour.
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.setPen(QPen(Style::quaternaryFill(this), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel, so the 1 px outline falls on whole pixels inside the panel.
    painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), PanelRadius - 0.5, PanelRadius - 0.5);
}

void CommandPalette::mousePressEvent(QMouseEvent *event)
{
    // Only the dimmed area around the panel closes; the panel takes the click.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
    // The click is accepted, so it does not reach the widgets beneath.
    event->accept();
}
