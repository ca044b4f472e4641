#include "ui/shell/WindowManager.h"

#include "app/AppModel.h"
#include "ui/about/AboutView.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/AppIcon.h"
#include "ui/components/FocusRing.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/ViewRefresh.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/palette/CommandPalette.h"
#include "ui/polls/NewPollSheet.h"
#include "ui/quickshare/QuickShareView.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/AppMenus.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Loading the icon's pictures is not free; the main window's first frame comes first.
void setApplicationIcon()
{
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(AppIcon::icon());
}

// Widgets filled while their window was hidden pass their new sizes up one
// level per turn of the event loop once shown, and the first frames would show
// the levels in between (rows squeezed into the height the page had empty).
// Laid out from the innermost widget outwards before the window shows, the
// first frame has the final layout.
void settleLayouts(QWidget *window)
{
    // Parents come before their children in this list.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (QLayout *layout = (*it)->layout())
            layout->activate();
    }
    if (QLayout *layout = window->layout())
        layout->activate();
}

// Centred over the main window while it shows, else over the screen under the
// pointer, and wholly on that screen: window managers otherwise put a new
// window at a screen edge.
void placeOver(QWidget *window, const QWidget *main)
{
    const bool overMain = main && main->isVisible() && !main->isMinimized();
    QScreen *screen = overMain ? main->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect over = overMain ? main->frameGeometry() : area;
    // The frame comes with the first show; the main window's is the best guess of it.
    const QMargins frame = overMain && main->windowHandle() ? main->windowHandle()->frameMargins() : QMargins();
    const QSize size = window->size().grownBy(frame);
    QPoint topLeft = over.center() - QPoint(size.width() / 2, size.height() / 2);
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    window->move(topLeft);
}

} // namespace

WindowManager::WindowManager(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_commands(new CommandRegistry(model, [this](const QString &id) { return open(id); }, this))
{
    connect(this, &WindowManager::mainAppeared, this, &setApplicationIcon);
    FocusRing::install();
    PaletteFollow::install();
    setFactory(QStringLiteral("main"), [](WindowManager &manager) -> QWidget * {
        // Titled by its section from the start; the desktop adds " — Brindaro".
        auto *window = new MainWindow(manager.model(), manager.commands());
        window->resize(1180, 760);
        AppMenus::fill(window->menuBar(), *manager.commands());
        window->setNewPollContent([](AppModel *model, QWidget *sheet) -> QWidget * {
            auto *content = new NewPollSheet(model, sheet);
            if (auto *dialog = qobject_cast<QDialog *>(sheet)) {
                dialog->setWindowTitle(QStringLiteral("New Poll"));
                if (dialog->layout())
                    dialog->layout()->setContentsMargins(0, 0, 0, 0);
                connect(content, &NewPollSheet::cancelled, dialog, &QDialog::reject);
                connect(content, &NewPollSheet::created, dialog, &QDialog::accept);
            }
            return content;
        });
        window->setPaletteContent([commands = manager.commands()](AppModel *model, QWidget *parent) -> QWidget * {
            return new CommandPalette(model, commands, parent);
        });
        // Each time the window comes on screen the start-up work runs again.
        connect(window, &MainWindow::appeared, &manager, &WindowManager::mainAppeared);
        return window;
    });
    setFactory(QStringLiteral("share"), [](WindowManager &manager) -> QWidget * {
        auto *window = new QuickShareView(manager.model(), manager.commands());
        window->setWindowTitle(QStringLiteral("Share Times"));
        window->resize(560, 560);
        return window;
    });
    setFactory(QStringLiteral("onboarding"), [](WindowManager &manager) -> QWidget * {
        auto *window = new OnboardingView(manager.model(), manager.settingsServices(), manager.commands());
        window->setWindowTitle(QStringLiteral("Welcome to Brindaro"));
        window->setFixedSize(OnboardingView::windowSize);
        return window;
    });
    setFactory(QStringLiteral("about"), [](WindowManager &manager) -> QWidget * {
        auto *window = new AboutView(&manager.model()->desktop());
        window->setWindowTitle(QStringLiteral("About Brindaro"));
        // The window takes the content's size and keeps it.
        QLayout *layout = window->layout();
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                                       : window->sizeHint().height();
        window->setFixedHeight(height);
        return window;
    });
    setFactory(QStringLiteral("settings"), [](WindowManager &manager) -> QWidget * {
        auto *window = new SettingsView(manager.model(), manager.settingsServices());
        // The desktop's title bar adds the application's name after a title
        // that does not end with it: "Settings — Brindaro".
        window->setWindowTitle(QStringLiteral("Settings"));
        return window;
    });
}

WindowManager::~WindowManager()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

void WindowManager::setFactory(const QString &id, Factory factory)
{
    m_factories.insert(id, std::move(factory));
}

QWidget *WindowManager::create(const QString &id)
{
    QWidget *window = m_windows.value(id);
    if (!window) {
        const auto factory = m_factories.constFind(id);
        if (factory == m_factories.constEnd())
            return nullptr;
        window = (*factory)(*this);
        if (!window)
            return nullptr;
        window->setObjectName(id + QStringLiteral("Window"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A content view made a window is read as filler unless told.
        if (!qobject_cast<QMainWindow *>(window) && !qobject_cast<QDialog *>(window))
            AccessibleRole::makeWindow(window);
        if (id != QLatin1String("main")) {
            setApplicationIcon();
            m_commands->installApplicationWide(window);
        } else {
            window->installEventFilter(this);
            if (m_mainPlacement) {
                // Where it was, while a screen still shows that place; at its size in any case.
                if (m_mainPlacement->normal.isValid()) {
                    if (QGuiApplication::screenAt(m_mainPlacement->normal.center()))
                        window->setGeometry(m_mainPlacement->normal);
                    else
                        window->resize(m_mainPlacement->normal.size());
                }
                window->setWindowState(m_mainPlacement->state);
            }
        }
        // Windows one looks at and leaves; the guide is left by finishing it or by Ctrl+W.
        if (id == QLatin1String("settings") || id == QLatin1String("about") || id == QLatin1String("share"))
            window->addAction(m_commands->action(Command::dismissWindow));
        m_windows.insert(id, window);
    }
    return window;
}

QWidget *WindowManager::open(const QString &id)
{
    QWidget *window = create(id);
    if (!window)
        return nullptr;
    if (!window->isVisible()) {
        ViewRefresh::settle(window);
        settleLayouts(window);
        if (id != QLatin1String("main"))
            placeOver(window, m_windows.value(QStringLiteral("main")));
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Closing hides the main window before it goes.
    if (event->type() == QEvent::Hide && watched == m_windows.value(QStringLiteral("main"))) {
        const auto *main = static_cast<QWidget *>(watched);
        m_mainPlacement = Placement{main->normalGeometry(),
                                    main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)};
    }
    return QObject::eventFilter(watched, event);
}

QWidget *WindowManager::window(const QString &id) const
{
    return m_windows.value(id);
}
