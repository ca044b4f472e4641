#pragma once

#include "app/Banner.h"

#include <QColor>
#include <QWidget>

class CommandRegistry;
class QLabel;
class QPushButton;
class QToolButton;

// The strip that shows a failure, the offline state or a short confirmation.
class BannerView : public QWidget {
    Q_OBJECT
public:
    // With `commands`, the Retry button is the one the retry key runs while it shows.
    BannerView(const Banner &banner, CommandRegistry *commands = nullptr, QWidget *parent = nullptr);

    const Banner &banner() const { return m_banner; }
    void setBanner(const Banner &banner);
    // The retry key runs this banner's Retry from now on; with nullptr, the
    // key has gone to another banner and this one no longer names it.
    void setRetryKey(CommandRegistry *commands);

    // The least width at which its message reads whole in its two lines,
    // beside the icon and the buttons it shows.
    int wholeWidth() const;

    static QString icon(Banner::Kind kind);
    static QColor tint(Banner::Kind kind);

Q_SIGNALS:
    void retryRequested();
    void signInRequested();
    // The host lets the kept settings edit go.
    void discardRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    // Fits the message into two lines, ending the second with an ellipsis when it runs longer.
    void fitMessage();
    // How many lines the message takes at `width`.
    int messageLines(int width) const;

    Banner m_banner;
    QLabel *m_icon;
    QLabel *m_message;
    QPushButton *m_retry;
    QPushButton *m_discard;
    QPushButton *m_signIn;
    QToolButton *m_dismiss;
};
