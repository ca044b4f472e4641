#include "ui/shell/WindowManager.h"

#include "app/AppModel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/palette/CommandPalette.h"
#include "ui/polls/NewPollSheet.h"
#include "ui/quickshare/QuickShareView.h"
#include "ui/shell/CommandRegistry.h"

#include <QDialog>
#include <QVBoxLayout>

WindowManager::WindowManager(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_commands(new CommandRegistry(model, this, this))
{
    setFactory(QStringLiteral("main"), [](WindowManager &manager) -> QWidget * {
        auto *window = new MainWindow(manager.model(), &manager);
        window->resize(1180, 760);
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
        // Each time the window comes on screen the model (re)starts its refresh loop.
        QPointer<AppModel> model = manager.model();
        connect(window, &MainWindow::appeared, window, [model] {
            if (model)
                model->start();
        });
        return window;
    });
    setFactory(QStringLiteral("share"), [](WindowManager &manager) -> QWidget * {
        auto *window = new QuickShareView(manager.model());
        window->setWindowTitle(QStringLiteral("Share Times"));
        window->resize(560, 560);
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

QWidget *WindowManager::open(const QString &id)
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
        m_windows.insert(id, window);
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget *WindowManager::window(const QString &id) const
{
    return m_windows.value(id);
}
