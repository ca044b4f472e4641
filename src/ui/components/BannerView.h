#pragma once

#include "AppModel.h"

#include <QColor>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

// The strip that shows a failure, the offline state or a short confirmation.
class BannerView : public QWidget {
    Q_OBJECT
public:
    explicit BannerView(const AppModel::Banner &banner, QWidget *parent = nullptr);

    const AppModel::Banner &banner() const { return m_banner; }
    void setBanner(const AppModel::Banner &banner);

    static QString icon(AppModel::Banner::Kind kind);
    static QColor tint(AppModel::Banner::Kind kind);

Q_SIGNALS:
    void retryRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    // Fits the message into two lines, ending the second with an ellipsis when it runs longer.
    void fitMessage();

    AppModel::Banner m_banner;
    QLabel *m_icon;
    QLabel *m_message;
    QPushButton *m_retry;
    QAction *m_retryShortcut;
    QToolButton *m_dismiss;
};
