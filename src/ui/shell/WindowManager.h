#pragma once

#include "ui/settings/SettingsServices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class CommandRegistry;

// Opens the application's windows by identifier ("main", "share", ...): creates one
// the first time and brings the existing one to the front afterwards.
class WindowManager : public QObject {
    Q_OBJECT
public:
    explicit WindowManager(AppModel *model, QObject *parent = nullptr);
    ~WindowManager() override;

    using Factory = std::function<QWidget *(WindowManager &)>;
    // Replaces how the window with this identifier is made.
    void setFactory(const QString &id, Factory factory);

    // The open window, created when needed; nullptr for an unknown identifier.
    QWidget *open(const QString &id);
    // The window, built but left hidden when it is not there yet; nullptr for an unknown identifier.
    QWidget *create(const QString &id);
    // The open window or nullptr.
    QWidget *window(const QString &id) const;

    AppModel *model() const { return m_model; }
    // The application's one set of command actions.
    CommandRegistry *commands() const { return m_commands; }
    // What the settings and onboarding windows use beyond the model; the
    // application fills it in at start.
    SettingsServices &settingsServices() { return m_settingsServices; }

Q_SIGNALS:
    // The main window's content came on screen (again).
    void mainAppeared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where a window was and how it was shown when it went.
    struct Placement {
        QRect normal;
        Qt::WindowStates state;
    };

    AppModel *m_model;
    CommandRegistry *m_commands;
    SettingsServices m_settingsServices;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    // The main window goes when closed; opened again, it comes back there.
    std::optional<Placement> m_mainPlacement;
};
