#pragma once

#include "app/AppSection.h"

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QTimeZone>

#include <functional>
#include <optional>

class AppModel;
class BannerStack;
class BannerView;
class CommandRegistry;
class QAction;
class QLabel;
class QSplitter;
class QTimeLine;
class QVariantAnimation;
class QVBoxLayout;
class Sidebar;

// The main window: sidebar, banners above the current section's page, toolbar,
// and hosts for the command palette overlay and the new-poll sheet.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Without `commands` the window makes its own set.
    MainWindow(AppModel *model, CommandRegistry *commands, QWidget *parent = nullptr);
    ~MainWindow() override;

    QString subtitleText() const;
    QWidget *currentPage() const { return m_page; }
    // The top banner; nullptr when none shows.
    BannerView *bannerView() const;
    BannerStack *bannerStack() const { return m_banners; }
    QAction *quickShareAction() const { return m_quickShare; }
    QAction *paletteAction() const { return m_palette; }
    QAction *refreshAction() const { return m_refresh; }
    bool isRefreshPulsing() const;

    // Hooks for the views of the command palette and the new-poll sheet.
    using ContentFactory = std::function<QWidget *(AppModel *, QWidget *parent)>;
    void setPaletteContent(ContentFactory factory);
    void setNewPollContent(ContentFactory factory);
    // Made when the palette first opens; nullptr until then.
    QWidget *paletteOverlay() const { return m_overlay; }
    QDialog *newPollSheet() const { return m_sheet; }

    // A sign-in panel over the cached content, for a host whose session ended
    // while an account is cached; it closes once signed in again.
    void showSignIn();
    QDialog *signInSheet() const { return m_signInSheet; }


Q_SIGNALS:
    // The window came on screen (again): its first frame is out, or it was
    // shown and no frame came within a second (a window nobody can see).
    void appeared();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab goes by the screen: sidebar, banner, then the page, each in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    void updateTitle();
    void updateBanner();
    void updatePage(bool animated);
    void updateLoading();
    void makeOverlay();
    void updatePalette();
    void animatePalette(qreal from, qreal to);
    void endPaletteFade();
    void removePalette();
    void updateSheet();
    QWidget *makePage(int key);
    int pageKey() const;
    void finishAppearing();

    AppModel *m_model;
    CommandRegistry *m_commands;
    QSplitter *m_splitter;
    Sidebar *m_sidebar;
    QVBoxLayout *m_detail;
    BannerStack *m_banners;
    QWidget *m_page = nullptr;
    int m_pageKey = -2;
    bool m_appearing = false;
    bool m_framed = false;
    QLabel *m_title;
    QLabel *m_subtitle;
    QAction *m_quickShare;
    QAction *m_palette;
    QAction *m_refresh;
    QTimeLine *m_pulse;
    QWidget *m_overlay = nullptr;
    QWidget *m_paletteContent = nullptr;
    // Gets the focus back when the palette closes.
    QPointer<QWidget> m_focusBeforePalette;
    QPointer<QVariantAnimation> m_paletteFade;
    // Closed, still fading out.
    bool m_paletteLeaving = false;
    QPointer<QDialog> m_sheet;
    QPointer<QDialog> m_signInSheet;
    ContentFactory m_paletteFactory;
    ContentFactory m_newPollFactory;
};
