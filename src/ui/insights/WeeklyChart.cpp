#include "ui/insights/WeeklyChart.h"

#include "ui/components/Style.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLinearGradient>
#include <QValueAxis>

#include <algorithm>

WeeklyChart::WeeklyChart(QWidget *parent)
    : QChartView(parent)
    , m_set(new QBarSet(QStringLiteral("Bookings")))
    , m_x(new QCategoryAxis)
    , m_y(new QValueAxis)
{
    setObjectName(QStringLiteral("weeklyChart"));
    setAccessibleName(QStringLiteral("Bar chart of bookings per week for the last 12 weeks"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(200);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));

    auto *chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 4, 0, 0));
    chart->setBackgroundRoundness(0);

    const QColor accent = palette().color(QPalette::Highlight);
    QLinearGradient fill(0, 0, 0, 1);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, accent.lighter(125));
    fill.setColorAt(1, accent);
    m_set->setBrush(fill);
    m_set->setPen(Qt::NoPen);

    auto *series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(m_set);
    chart->addSeries(series);

    const QColor text = Style::secondaryText(this);
    const QColor grid = Style::quaternaryFill(this);
    m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_x->setTitleText(QString());
    m_x->setLabelsColor(text);
    m_x->setLabelsFont(Style::caption());
    m_x->setGridLineColor(grid);
    m_x->setLinePen(Qt::NoPen);
    chart->addAxis(m_x, Qt::AlignBottom);
    series->attachAxis(m_x);

    m_y->setLabelFormat(QStringLiteral("%d"));
    m_y->setLabelsColor(text);
    m_y->setLabelsFont(Style::caption());
    m_y->setGridLineColor(grid);
    m_y->setLinePen(Qt::NoPen);
    m_y->setRange(0, 1);
    chart->addAxis(m_y, Qt::AlignRight);
    series->attachAxis(m_y);

    setChart(chart);
}

namespace {

struct YScale {
    qint64 ceiling;
    qint64 step;
};

// Gridlines fall on whole bookings only, at most four steps of 1, 2 or 5 times
// a power of ten; a top under 4 still shows 0 to 4.
YScale yScale(qint64 top)
{
    constexpr qint64 maxSteps = 4;
    if (top <= maxSteps)
        return {maxSteps, 1};
    for (qint64 power = 1;; power *= 10) {
        for (qint64 factor : {1, 2, 5}) {
            const qint64 step = factor * power;
            const qint64 steps = (top + step - 1) / step;
            if (steps <= maxSteps)
                return {steps * step, step};
        }
    }
}

} // namespace

QStringList WeeklyChart::shownLabels() const
{
    return m_x->categoriesLabels();
}

void WeeklyChart::setWeeks(const QList<qint64> &counts, const QStringList &labels)
{
    if (counts != m_counts) {
        for (qsizetype i = 0; i < counts.size(); ++i) {
            if (i < m_set->count()) {
                if (i >= m_counts.size() || m_counts[i] != counts[i])
                    m_set->replace(int(i), qreal(counts[i]));
            } else {
                m_set->append(qreal(counts[i]));
            }
        }
        if (m_set->count() > counts.size())
            m_set->remove(int(counts.size()), int(m_set->count() - counts.size()));
        const qint64 top = counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
        const YScale y = yScale(top);
        const int ticks = int(y.ceiling / y.step) + 1;
        if (m_y->max() != qreal(y.ceiling) || m_y->tickCount() != ticks) {
            m_y->setRange(0, qreal(y.ceiling));
            m_y->setTickCount(ticks);
        }
        m_x->setRange(-0.5, qreal(counts.size()) - 0.5);
        m_counts = counts;
    }
    if (labels != m_labels) {
        // Weeks move on once a week; only then do the marks change.
        for (const QString &old : m_x->categoriesLabels())
            m_x->remove(old);
        m_x->setStartValue(-0.5);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (!labels[i].isEmpty())
                m_x->append(labels[i], qreal(i));
        }
        m_labels = labels;
    }
}
