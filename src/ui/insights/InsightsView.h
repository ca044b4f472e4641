#pragma once

#include "ui/components/KeyedChildren.h"
#include "ui/components/ViewRefresh.h"

#include "core/logic/Insights.h"
#include "ui/insights/InsightsLogic.h"

#include <QWidget>

#include <optional>

class AdaptiveGrid;
class AppModel;
class CommandRegistry;
class HeatMapView;
class QLabel;
class QTimer;
class QVBoxLayout;
class SkeletonList;
class StatTile;
class TypeDonut;
class WeeklyChart;

// The insights page: four figures, bookings per week, popular times and
// bookings per type. Built once; each redraw computes the insights once and
// changes only the figures, series and rows that differ.
class InsightsView : public QWidget {
    Q_OBJECT
public:
    InsightsView(AppModel *model, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    enum class State { loading, empty, data };

    struct Content {
        State state = State::loading;
        QStringList tiles;
        QList<qint64> weekCounts;
        QStringList weekLabels;
        QList<Insights::Cell> heatmap;
        QString busiest;
        QList<InsightsLogic::LegendEntry> legend;
        bool operator==(const Content &) const = default;
    };
    // What the page shows of computed insights.
    static Content content(bool loaded, const Insights &insights,
                           const std::function<std::optional<EventType>(const QString &)> &typeOf,
                           const QLocale &locale = QLocale(), const QTimeZone &zone = QTimeZone::systemTimeZone());

    // Recomputes from the model at the model's current time.
    void refresh();
    // Shows already computed insights.
    void showInsights(const Insights &insights);

private:
    void display(const Content &content);
    void updateLegend(const QList<InsightsLogic::LegendEntry> &entries);

    AppModel *m_model;
    ViewRefresh *m_pending;
    std::optional<Content> m_shown;

    SkeletonList *m_placeholder;
    QWidget *m_empty;
    QWidget *m_data;
    QList<StatTile *> m_tiles;
    WeeklyChart *m_weekly;
    HeatMapView *m_heatMap;
    QLabel *m_busiest;
    TypeDonut *m_donut;
    QVBoxLayout *m_legendBox;
    // Kept by slug; a changed count or colour touches one row.
    KeyedChildren<QString, QWidget> m_legend;
};
