#pragma once

#include "core/models/HostSettings.h"
#include "ui/availability/AvailabilityLogic.h"
#include "ui/availability/Block.h"
#include "ui/components/KeyedChildren.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;

// One weekday of the week grid: its working hours and focus blocks, drawing
// new ones by dragging on empty space, and every block's report turned into
// one settings edit. Blocks are kept by identity across redraws, so a drag in
// progress survives a new draft.
class DayColumn : public QWidget {
    Q_OBJECT
public:
    DayColumn(AppModel *model, qint64 weekday, QWidget *parent = nullptr);

    qint64 weekday() const { return m_weekday; }
    // Brings the blocks up to the draft; widgets are made or dropped only when the set of blocks changes.
    void setContent(const HostSettings &settings, AvailabilityLogic::Mode mode);

    std::optional<TimeRange> creating() const { return m_creating; }
    // In stacking order, working hours first.
    QList<Block *> blocks() const;
    Block *block(const QString &key) const { return m_blocks.value(key); }

    void commitAdd(const TimeRange &range);
    void commitReplace(qsizetype index, const TimeRange &range);
    void commitDelete(qsizetype index);
    void setFocusRange(const QString &id, const TimeRange &range);
    void removeFocusBlock(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Block *makeBlock(const QString &key, bool focus);
    // The block's place in the newest draft, found by its identity.
    void reportChange(const QString &key, const TimeRange &range);
    void reportDelete(const QString &key);
    void paintCreation(QWidget *overlay);
    void arrangeLabels();
    // The key of the block that has keyboard focus; empty when none has.
    QString focusedKey() const;

    AppModel *m_model;
    qint64 m_weekday;
    AvailabilityLogic::Mode m_mode = AvailabilityLogic::Mode::hours;
    QList<TimeRange> m_ranges;
    QList<FocusBlock> m_focus;
    QStringList m_rangeKeys;
    QStringList m_focusKeys;
    // Placed by hand: a block's geometry follows its range.
    KeyedChildren<QString, Block> m_blocks;
    QWidget *m_overlay;

    // The range the focused block last reported, until the draft shows it.
    std::optional<TimeRange> m_focusedReport;
    std::optional<TimeRange> m_creating;
    std::optional<QPointF> m_pressAt;
};
