#include "ui/mainwindow/MainWindow.h"

#include "app/AppModel.h"
#include "ui/availability/AvailabilityView.h"
#include "ui/bookings/BookingsView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/FadeCover.h"
#include "ui/components/Icons.h"
#include "ui/components/Motion.h"
#include "ui/components/Style.h"
#include "ui/components/TabOrder.h"
#include "ui/eventtypes/EventTypesView.h"
#include "ui/insights/InsightsView.h"
#include "ui/mainwindow/MainWindowLogic.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/mainwindow/SignInHero.h"
#include "ui/palette/FadeScaleEffect.h"
#include "ui/polls/PollsView.h"
#include "ui/shared/BannerStack.h"
#include "ui/shared/BannerView.h"
#include "ui/shared/SignInPanel.h"
#include "ui/today/TodayView.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTimeLine>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcFrame, "brindaro.frame", QtWarningMsg)

constexpr int SignedOutKey = -1;
// A window shown where nobody sees it gets no frame; its start-up work runs anyway after this.
constexpr int AppearWaitMillis = 1000;
constexpr int PaletteMillis = 160;

// The dimmed layer the command palette floats on; `level` fades the dimming in and out.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

    void setLevel(qreal level)
    {
        m_level = level;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.18 * m_level)));
    }

private:
    qreal m_level = 1.0;
};

// The one-pixel line between the sidebar and the content. Painted here: a
// style sheet on the splitter would put every widget below it under the
// style-sheet style, which makes each polish, size hint and paint slower.
class Divider : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor line = Style::quaternaryFill(this);
        line.setAlphaF(std::min(1.0f, line.alphaF() * 2));
        QPainter(this).fillRect(rect(), line);
    }
};

class DividedSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new Divider(orientation(), this); }
};

} // namespace

MainWindow::MainWindow(AppModel *model, CommandRegistry *commands, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    // A window on its own (in tests) keeps a set of commands of its own.
    , m_commands(commands ? commands : new CommandRegistry(model, nullptr, this))
    , m_splitter(new DividedSplitter(Qt::Horizontal, this))
    , m_sidebar(new Sidebar(model, m_splitter))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_quickShare(m_commands->action(Command::shareTimes))
    , m_palette(m_commands->action(Command::palette))
    , m_refresh(m_commands->action(Command::refresh))
    , m_pulse(new QTimeLine(1000, this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(940, 620);
    setUnifiedTitleAndToolBarOnMac(true);

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(m_splitter);
    setCentralWidget(central);
    central->installEventFilter(this);

    m_sidebar->setMinimumWidth(190);
    m_sidebar->setMaximumWidth(260);
    auto *detail = new QWidget(m_splitter);
    detail->setObjectName(QStringLiteral("detailColumn"));
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_detail->setSpacing(0);
    m_banners = new BannerStack(m_commands, QMargins(14, 14, 14, 0), detail);
    m_detail->addWidget(m_banners);
    // The keyboard on a banner that goes stays among the banners and the page.
    m_banners->setKeyboardRoot(detail);
    connect(m_banners, &BannerStack::retryRequested, m_model, &AppModel::retryBanner);
    connect(m_banners, &BannerStack::dismissRequested, m_model, &AppModel::dismissBanner);
    connect(m_banners, &BannerStack::discardRequested, m_model, &AppModel::discardUnsavedChanges);
    connect(m_banners, &BannerStack::signInRequested, this, &MainWindow::showSignIn);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(detail);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(1, false);
    // Dragged narrower than its minimum, the sidebar would vanish with no handle left to find.
    m_splitter->setCollapsible(0, false);
    m_splitter->setHandleWidth(1);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->setSizes({210, 970});

    // Toolbar: title and subtitle on the leading side, the three actions on the trailing side.
    auto *toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setIconSize(QSize(20, 20));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *heading = new QWidget(toolbar);
    auto *headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(10, 2, 10, 2);
    headingLayout->setSpacing(0);
    m_title->setObjectName(QStringLiteral("windowHeading"));
    m_title->setFont(Style::headline());
    m_subtitle->setObjectName(QStringLiteral("windowSubtitle"));
    m_subtitle->setFont(Style::caption());
    Style::setForeground(m_subtitle, Style::secondaryText);
    // The subtitle's line is there from the start, so "Updated …" arriving does not move the toolbar.
    m_subtitle->setMinimumHeight(QFontMetrics(m_subtitle->font()).height());
    headingLayout->addWidget(m_title);
    headingLayout->addWidget(m_subtitle);
    toolbar->addWidget(heading);
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    m_quickShare->setToolTip(QStringLiteral("Share a few open times (%1 anywhere)").arg(CommandRegistry::globalShareLabel()));
    m_palette->setToolTip(CommandRegistry::withShortcut(QStringLiteral("Command palette"), Command::palette));
    // Every command's key works anywhere in this window.
    m_commands->install(this);
    connect(m_commands, &CommandRegistry::signInRequested, this, &MainWindow::showSignIn);
    toolbar->addAction(m_quickShare);
    toolbar->addAction(m_palette);
    toolbar->addAction(m_refresh);

    // The Refresh symbol pulses while a refresh runs.
    // A one-second fade in and out reads fine at 10 frames a second; every
    // frame wakes the process and makes a round trip to the display.
    m_pulse->setUpdateInterval(1000 / 10);
    m_pulse->setLoopCount(0);
    m_pulse->setEasingCurve(QEasingCurve::Linear);
    connect(m_pulse, &QTimeLine::valueChanged, this, [this](qreal phase) {
        // Full ink, down to 30 % at mid-cycle, and back.
        const qreal alpha = 0.3 + 0.7 * std::abs(2.0 * phase - 1.0);
        const QColor ink = Style::withAlpha(palette().color(QPalette::WindowText), alpha);
        const QPixmap pixmap = Icons::icon(QStringLiteral("arrow.clockwise"), ink).pixmap(32, 32);
        QIcon icon;
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Disabled);
        m_refresh->setIcon(icon);
    });

    connect(model, &AppModel::sectionChanged, this, [this] {
        updateTitle();
        updatePage(true);
    });
    connect(model, &AppModel::needsSignInChanged, this, [this] {
        updatePage(true);
        updateTitle();
    });
    connect(model, &AppModel::snapshotChanged, this, [this] {
        updatePage(true);
        updateTitle();
    });
    connect(model, &AppModel::bannerChanged, this, &MainWindow::updateBanner);
    connect(model, &AppModel::offlineChanged, this, &MainWindow::updateTitle);
    connect(model, &AppModel::savingChanged, this, &MainWindow::updateTitle);
    connect(model, &AppModel::lastRefreshChanged, this, &MainWindow::updateTitle);
    connect(model, &AppModel::accountLoadingChanged, this, &MainWindow::updateTitle);
    connect(model, &AppModel::loadingChanged, this, &MainWindow::updateLoading);
    connect(model, &AppModel::showPaletteChanged, this, &MainWindow::updatePalette);
    connect(model, &AppModel::showNewPollChanged, this, &MainWindow::updateSheet);

    updateTitle();
    updateBanner();
    updatePage(false);
    updateLoading();
    updatePalette();
    updateSheet();
}

MainWindow::~MainWindow()
{
    // Pages and the sheet may still hold closures over the model; take them down first.
    if (m_sheet)
        delete m_sheet.data();
}

QString MainWindow::subtitleText() const
{
    return m_subtitle->text();
}

bool MainWindow::isRefreshPulsing() const
{
    return m_pulse->state() == QTimeLine::Running;
}

void MainWindow::setPaletteContent(ContentFactory factory)
{
    m_paletteFactory = std::move(factory);
    updatePalette();
}

void MainWindow::setNewPollContent(ContentFactory factory)
{
    m_newPollFactory = std::move(factory);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // What runs on appearing (the first refresh, the tray) waits for the
        // first frame, so it does not hold that frame back.
        m_appearing = true;
        windowHandle()->installEventFilter(this);
        QTimer::singleShot(AppearWaitMillis, this, &MainWindow::finishAppearing);
    }
    updateLoading();
}

void MainWindow::finishAppearing()
{
    if (!m_appearing)
        return;
    m_appearing = false;
    Q_EMIT appeared();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    updateLoading();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateLoading();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // The frame is painted while this event is handled; what is queued now runs after it.
        if (m_appearing && windowHandle()->isExposed()) {
            if (!m_framed) {
                m_framed = true;
                // What the first frame holds, for the start-up benchmark to check.
                qCDebug(lcFrame, "first frame: %s, content=%s", qUtf8Printable(m_page->objectName()),
                        pageKey() != SignedOutKey && m_model->firstLoadDone() ? "yes" : "no");
            }
            QMetaObject::invokeMethod(this, &MainWindow::finishAppearing, Qt::QueuedConnection);
        }
    } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
        if (m_overlay)
            m_overlay->setGeometry(centralWidget()->rect());
    } else if (m_overlay && watched == m_overlay) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A click on the backdrop itself (not on the palette) closes it.
            m_model->setShowPalette(false);
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_model->setShowPalette(false);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updateTitle()
{
    const QString title = m_model->section().title();
    setWindowTitle(title);
    m_title->setText(title);
    const QString sub = MainWindowLogic::subtitle(
        {MainWindowLogic::showsSignedOutPage(m_model->needsSignIn(), m_model->account().has_value()),
         m_model->accountLoading(), m_model->offline(), m_model->saving(), m_model->lastRefresh()});
    m_subtitle->setText(sub);
}

BannerView *MainWindow::bannerView() const
{
    const QList<BannerView *> shown = m_banners->views();
    return shown.isEmpty() ? nullptr : shown.first();
}

void MainWindow::updateBanner()
{
    m_banners->setEntries(m_model->banners());
}

int MainWindow::pageKey() const
{
    if (MainWindowLogic::showsSignedOutPage(m_model->needsSignIn(), m_model->account().has_value()))
        return SignedOutKey;
    return int(AppSection::Case(m_model->section()));
}

void MainWindow::updatePage(bool animated)
{
    const int key = pageKey();
    if (key == m_pageKey)
        return;
    m_pageKey = key;
    if (m_page) {
        m_detail->removeWidget(m_page);
        m_page->hide();
        // Its own click may have switched the section.
        m_page->deleteLater();
    }
    // Each section starts its page afresh, so a page's own state lives only while it shows.
    m_page = makePage(key);
    m_detail->addWidget(m_page, 1);
    if (animated) {
        m_page->show();
        FadeCover::fadeIn(m_page);
    }
}

QWidget *MainWindow::makePage(int key)
{
    QWidget *page = nullptr;
    if (key == SignedOutKey) {
        page = new SignInHero(m_model, this);
    } else {
        const AppSection section = AppSection::Case(key);
        switch (section) {
        case AppSection::today:
            page = new TodayView(m_model, m_commands, this);
            break;
        case AppSection::bookings:
            page = new BookingsView(m_model, m_commands, this);
            break;
        case AppSection::types:
            page = new EventTypesView(m_model, m_commands, this);
            break;
        case AppSection::availability:
            page = new AvailabilityView(m_model, m_commands, this);
            break;
        case AppSection::polls:
            page = new PollsView(m_model, m_commands, this);
            break;
        case AppSection::insights:
            page = new InsightsView(m_model, m_commands, this);
            break;
        }
    }
    page->setProperty("pageKey", key);
    return page;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    return TabOrder::move(this, next) || QMainWindow::focusNextPrevChild(next);
}

void MainWindow::updateLoading()
{
    // Nobody sees a pulse in a hidden or minimized window.
    const bool pulse = m_model->loading() && isVisible() && !isMinimized();
    if (pulse == (m_pulse->state() == QTimeLine::Running))
        return;
    if (pulse) {
        m_pulse->start();
    } else {
        m_pulse->stop();
        m_refresh->setIcon(Icons::icon(QStringLiteral("arrow.clockwise")));
    }
}

void MainWindow::makeOverlay()
{
    // The palette overlay covers the whole window content.
    m_overlay = new Backdrop(centralWidget());
    m_overlay->setObjectName(QStringLiteral("paletteOverlay"));
    m_overlay->hide();
    m_overlay->installEventFilter(this);
    m_overlay->setFocusPolicy(Qt::StrongFocus);
    // The palette's content fills the overlay and places its own panel.
    auto *overlayLayout = new QVBoxLayout(m_overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
}

void MainWindow::updatePalette()
{
    const bool shown = m_model->showPalette();
    // Made the first time the palette opens: most sessions never open it.
    if (!m_overlay) {
        if (!shown)
            return;
        makeOverlay();
    }
    const bool showing = m_overlay->isVisible() && !m_paletteLeaving;
    if (shown == showing)
        return;
    // A fade still running is cut short, so the new state starts from a settled one.
    endPaletteFade();
    if (m_paletteLeaving)
        removePalette();
    if (!shown) {
        // The keyboard goes back at once; only the picture lingers while it fades.
        QWidget *focused = focusWidget();
        if (m_focusBeforePalette && m_focusBeforePalette->isVisible())
            m_focusBeforePalette->setFocus(Qt::OtherFocusReason);
        else if (focused && m_overlay->isAncestorOf(focused))
            focused->clearFocus();
        m_focusBeforePalette = nullptr;
        if (!Motion::allowed(this)) {
            removePalette();
            return;
        }
        m_paletteLeaving = true;
        m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        animatePalette(1.0, 0.0);
        return;
    }
    QWidget *focused = focusWidget();
    m_focusBeforePalette = focused && focused != m_overlay && !m_overlay->isAncestorOf(focused) ? focused : nullptr;
    if (m_paletteFactory) {
        m_paletteContent = m_paletteFactory(m_model, m_overlay);
        if (m_paletteContent)
            m_overlay->layout()->addWidget(m_paletteContent);
    }
    m_overlay->setGeometry(centralWidget()->rect());
    m_overlay->raise();
    m_overlay->show();
    if (m_paletteContent)
        m_paletteContent->setFocus();
    else
        m_overlay->setFocus();
    if (Motion::allowed(this))
        animatePalette(0.0, 1.0);
}

void MainWindow::animatePalette(qreal from, qreal to)
{
    auto *backdrop = static_cast<Backdrop *>(m_overlay);
    // The panel comes with a slight zoom; the effect draws it from a picture only while it moves.
    QPointer<FadeScaleEffect> effect;
    if (m_paletteContent) {
        effect = new FadeScaleEffect(0.98, m_paletteContent);
        effect->setProgress(from);
        m_paletteContent->setGraphicsEffect(effect);
    }
    backdrop->setLevel(from);
    auto *animation = new QVariantAnimation(m_overlay);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(PaletteMillis);
    animation->setEasingCurve(Motion::easing);
    connect(animation, &QVariantAnimation::valueChanged, backdrop, [backdrop, effect](const QVariant &value) {
        backdrop->setLevel(value.toReal());
        if (effect)
            effect->setProgress(value.toReal());
    });
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        endPaletteFade();
        if (m_paletteLeaving)
            removePalette();
    });
    m_paletteFade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::endPaletteFade()
{
    if (m_paletteFade)
        m_paletteFade->stop();
    m_paletteFade = nullptr;
    static_cast<Backdrop *>(m_overlay)->setLevel(1.0);
    // The content draws directly again.
    if (m_paletteContent && qobject_cast<FadeScaleEffect *>(m_paletteContent->graphicsEffect()))
        m_paletteContent->setGraphicsEffect(nullptr);
}

void MainWindow::removePalette()
{
    m_paletteLeaving = false;
    m_overlay->hide();
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_paletteContent) {
        m_paletteContent->hide();
        // Running a command may have started on the content's own stack.
        m_paletteContent->deleteLater();
        m_paletteContent = nullptr;
    }
}

void MainWindow::updateSheet()
{
    const bool shown = m_model->showNewPoll();
    if (!shown) {
        if (m_sheet)
            m_sheet->reject();
        return;
    }
    if (m_sheet)
        return;
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("newPollSheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    QWidget *content = m_newPollFactory ? m_newPollFactory(m_model, sheet) : nullptr;
    if (content) {
        layout->addWidget(content);
    } else {
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, sheet);
        connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
        layout->addWidget(buttons);
    }
    // Closing the sheet, however it happens, clears the flag that presents it.
    connect(sheet, &QDialog::finished, this, [this] { m_model->setShowNewPoll(false); });
    m_sheet = sheet;
    sheet->open();
}

void MainWindow::showSignIn()
{
    if (m_signInSheet) {
        m_signInSheet->raise();
        m_signInSheet->activateWindow();
        return;
    }
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("signInSheet"));
    sheet->setWindowTitle(QStringLiteral("Sign In"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(new SignInPanel(m_model, sheet));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
    // The panel's exchange outlives the sheet, so closing early never loses an approval.
    connect(m_model, &AppModel::needsSignInChanged, sheet, [this, sheet] {
        if (!m_model->needsSignIn())
            sheet->accept();
    });
    m_signInSheet = sheet;
    sheet->open();
}
