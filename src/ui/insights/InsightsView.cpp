/*
 * Shows booking insights as stat tiles, a weekly chart, a heat map with a busiest caption, and a
 * donut with legend rows. Model signals only schedule a refresh through ViewRefresh. refresh
 * builds a Content with the static content(), and display applies it. display skips a Content
 * equal to the one shown and toggles placeholder, empty state and data only when the state
 * changes. Legend rows are kept per slug by KeyedChildren.
 */
#include "ui/insights/InsightsView.h"

#include "app/AppModel.h"
#include "ui/components/AdaptiveGrid.h"
#include "ui/components/Card.h"
#include "ui/components/EmptyState.h"
#include "ui/components/HexColor.h"
#include "ui/components/PageScroll.h"
#include "ui/components/SkeletonList.h"
#include "ui/components/StatTile.h"
#include "ui/components/Style.h"
#include "ui/components/TypeDot.h"
#include "ui/insights/HeatMapView.h"
#include "ui/insights/TypeDonut.h"
#include "ui/insights/WeeklyChart.h"
#include "ui/shared/PageLoading.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One event type under the donut: dot, title, count.
class LegendRow : public QWidget {
public:
    explicit LegendRow(QWidget *parent)
        : QWidget(parent)
        , m_dot(new TypeDot(QColor(), 9, this))
        , m_title(new QLabel(this))
        , m_count(new QLabel(this))
    {
        setObjectName(QStringLiteral("legendRow"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_dot);
        m_title->setObjectName(QStringLiteral("legendTitle"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(Style::callout());
        layout->addWidget(m_title, 1);
        m_count->setObjectName(QStringLiteral("legendCount"));
        m_count->setTextFormat(Qt::PlainText);
        m_count->setFont(Style::callout());
        layout->addWidget(m_count);
    }

    // Texts are set only when they differ; the dot colour is set on every call.
    void display(const InsightsLogic::LegendEntry &entry)
    {
        m_dot->setColor(HexColor::fromHex(entry.colorHex));
        if (m_title->text() != entry.title)
            m_title->setText(entry.title);
        const QString count = QString::number(entry.count);
        if (m_count->text() != count)
            m_count->setText(count);
    }

private:
    TypeDot *m_dot;
    QLabel *m_title;
    QLabel *m_count;
};

} // namespace

InsightsView::Content InsightsView::content(bool loaded, const Insights &insights,
                                            const std::function<std::optional<EventType>(const QString &)> &typeOf,
                                            const QLocale &locale, const QTimeZone &zone)
{
    Content c;
    // Not loaded gives the default Content, the same one refresh passes while loading.
    if (!loaded)
        return c;
    // Zero bookings shows the empty state and leaves every other field at its default.
    if (insights.total == 0) {
        c.state = State::empty;
        return c;
    }
    c.state = State::data;
    // Tile texts follow the order of the kinds table in the constructor: total, upcoming, cancel
    // rate, no-show rate.
    c.tiles = {InsightsLogic::countText(insights.total), InsightsLogic::countText(insights.upcoming),
               InsightsLogic::percentText(insights.cancelRate(), locale),
               InsightsLogic::percentText(insights.noShowRate(), locale)};
    for (const Insights::Week &week : insights.weeks)
        c.weekCounts.append(week.count);
    c.weekLabels = InsightsLogic::weekLabels(insights.weeks, locale, zone);
    c.heatmap = insights.heatmap;
    c.busiest = InsightsLogic::busiestCaption(insights.busiestDay, insights.busiestHour, locale);
    c.legend = InsightsLogic::legend(insights.byType, typeOf);
    return c;
}

InsightsView::InsightsView(AppModel *model, CommandRegistry *, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pending(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("insightsView"));
    QScrollArea *scroll = PageScroll::install(this);

    auto *column = new QWidget(scroll);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    scroll->setWidget(column);

    // The placeholder, empty state and data column share one column; display keeps one of them
    // visible.
    m_placeholder = new SkeletonList(5, column);
    m_placeholder->setObjectName(QStringLiteral("insightsPlaceholder"));
    stack->addWidget(m_placeholder);

    m_empty = new EmptyState(QStringLiteral("No data yet"), QStringLiteral("chart.xyaxis.line"),
                             QStringLiteral("Insights appear after your first bookings."), column);
    m_empty->setObjectName(QStringLiteral("insightsEmpty"));
    m_empty->setFixedHeight(320);
    stack->addWidget(m_empty);

    m_data = new QWidget(column);
    m_data->setObjectName(QStringLiteral("insightsData"));
    auto *data = new QVBoxLayout(m_data);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(16);
    stack->addWidget(m_data);
    stack->addStretch();

    auto *tiles = new AdaptiveGrid(150, 12, m_data);
    tiles->setFillRow(true);
    tiles->setObjectName(QStringLiteral("insightsTiles"));
    // Each entry gives a tile's object name, title, symbol and tint. Its position is the index
    // that display fills from Content::tiles.
    const struct {
        const char *name;
        const char *title;
        const char *symbol;
        QColor tint;
    } kinds[] = {
        {"tileTotal", "Bookings (6 mo)", "calendar", Style::blue()},
        {"tileUpcoming", "Upcoming", "arrow.forward.circle", Style::green()},
        {"tileCancelRate", "Cancel rate", "xmark.circle", Style::orange()},
        {"tileNoShowRate", "No-show rate", "person.fill.questionmark", Style::red()},
    };
    QList<QWidget *> tileWidgets;
    for (const auto &kind : kinds) {
        auto *tile = new StatTile(QString::fromUtf8(kind.title), QStringLiteral("0"), QString::fromUtf8(kind.symbol),
                                  kind.tint, tiles);
        tile->setObjectName(QString::fromUtf8(kind.name));
        m_tiles.append(tile);
        tileWidgets.append(tile);
    }
    tiles->setItems(tileWidgets);
    data->addWidget(tiles);

    auto *weeklyCard = new Card(QStringLiteral("Bookings per week"), m_data);
    weeklyCard->setObjectName(QStringLiteral("weeklyCard"));
    m_weekly = new WeeklyChart(weeklyCard);
    weeklyCard->body()->addWidget(m_weekly);
    data->addWidget(weeklyCard);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *heatCard = new Card(QStringLiteral("Popular times"), m_data);
    heatCard->setObjectName(QStringLiteral("heatCard"));
    m_heatMap = new HeatMapView(heatCard);
    heatCard->body()->addWidget(m_heatMap);
    m_busiest = new QLabel(heatCard);
    m_busiest->setObjectName(QStringLiteral("busiestCaption"));
    m_busiest->setTextFormat(Qt::PlainText);
    m_busiest->setFont(Style::caption());
    Style::setForeground(m_busiest, Style::secondaryText);
    heatCard->body()->addWidget(m_busiest);
    heatCard->body()->addStretch();
    row->addWidget(heatCard, 1, Qt::AlignTop);

    auto *typeCard = new Card(QStringLiteral("By event type"), m_data);
    typeCard->setObjectName(QStringLiteral("typeCard"));
    // Fixed width: 260 px of content plus the card's padding on both sides.
    typeCard->setFixedWidth(260 + 2 * Card::padding);
    m_donut = new TypeDonut(typeCard);
    typeCard->body()->addWidget(m_donut);
    m_legendBox = new QVBoxLayout;
    m_legendBox->setContentsMargins(0, 0, 0, 0);
    m_legendBox->setSpacing(6);
    typeCard->body()->addLayout(m_legendBox);
    // Legend rows keyed by slug are placed in m_legendBox.
    m_legend = KeyedChildren<QString, QWidget>(m_legendBox);
    typeCard->body()->addStretch();
    row->addWidget(typeCard, 0, Qt::AlignTop);
    data->addLayout(row);

    auto *closing = new QLabel(
        QStringLiteral("No-shows come from meetings you mark as no-show (right-click a past booking)."), m_data);
    closing->setObjectName(QStringLiteral("insightsFootnote"));
    closing->setWordWrap(true);
    closing->setFont(Style::caption());
    Style::setForeground(closing, Style::secondaryText);
    data->addWidget(closing);

    // Many model changes arrive together; compute once after them. The minute
    // tick moves "now", and with it the upcoming count and the weeks.
    connect(model, &AppModel::snapshotChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::historyChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::firstLoadDoneChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::accountLoadingChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::ticked, m_pending, &ViewRefresh::schedule);
    // First fill, without waiting for a model signal.
    refresh();
}

void InsightsView::refresh()
{
    // While PageLoading calls for the placeholder, an empty Content shows it.
    if (PageLoading::showsPlaceholder(m_model->firstLoadDone(), m_model->accountLoading())) {
        display(Content{});
        return;
    }
    // Computed once per redraw and shared by every part of the page.
    showInsights(m_model->insights());
}

void InsightsView::showInsights(const Insights &insights)
{
    AppModel *model = m_model;
    // The lambda resolves a slug to its current event type. It holds a plain model pointer and is
    // used only during this call.
    display(content(true, insights, [model](const QString &slug) { return model->type(slug); }));
}

void InsightsView::display(const Content &content)
{
    // Equal content is skipped; the first call always applies.
    if (m_shown && *m_shown == content)
        return;
    const bool first = !m_shown;
    // Before anything is shown, the previous state counts as loading; first forces the visibility
    // update anyway.
    const State before = m_shown ? m_shown->state : State::loading;
    m_shown = content;
    if (first || before != content.state) {
        m_placeholder->setVisible(content.state == State::loading);
        m_empty->setVisible(content.state == State::empty);
        m_data->setVisible(content.state == State::data);
    }
    if (content.state != State::data)
        return;
    // Fills only as many tiles as both lists have.
    for (qsizetype i = 0; i < m_tiles.size() && i < content.tiles.size(); ++i)
        m_tiles[i]->setValue(content.tiles[i]);
    m_weekly->setWeeks(content.weekCounts, content.weekLabels);
    m_heatMap->setCells(content.heatmap);
    if (m_busiest->text() != content.busiest)
        m_busiest->setText(content.busiest);
    // The caption is hidden when it is empty, that is, when the busiest day or hour is unknown.
    m_busiest->setVisible(!content.busiest.isEmpty());
    m_donut->setEntries(content.legend);
    updateLegend(content.legend);
}

void InsightsView::updateLegend(const QList<InsightsLogic::LegendEntry> &entries)
{
    QList<QString> slugs;
    for (const InsightsLogic::LegendEntry &entry : entries)
        slugs.append(entry.slug);
    // Rows are keyed by slug. The factory makes a LegendRow under the legend box's widget when a
    // slug needs one, and the second callback fills the row at index i from entry i.
    m_legend.sync(
        slugs, [this](qsizetype) { return new LegendRow(m_legendBox->parentWidget()); },
        [&entries](QWidget *row, qsizetype i) { static_cast<LegendRow *>(row)->display(entries.at(i)); });
}
