#pragma once

#include <QWidget>

// One option's votes as a bar against the poll's top count; leaders are green.
class VoteBar : public QWidget {
    Q_OBJECT
public:
    explicit VoteBar(QWidget *parent = nullptr);

    static constexpr int height = 14;

    void setVotes(qint64 votes, qint64 top);
    qint64 votes() const { return m_votes; }
    // The painted width at the current size.
    qreal barWidth() const;
    bool isLeading() const;

    QSize sizeHint() const override { return QSize(80, height); }
    QSize minimumSizeHint() const override { return QSize(8, height); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_votes = 0;
    qint64 m_top = 1;
};
