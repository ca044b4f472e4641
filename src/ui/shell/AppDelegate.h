#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DesktopServices;
class NotificationCenter;
class QSettings;
class WindowManager;

// The application's start-up work and its answers to the desktop: the global
// share key, responses to notifications, and what runs each time the main
// window comes on screen.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Registers the global key so that a press calls `pressed`; the result
    // keeps the registration alive (nullptr when there is nothing to keep).
    using HotKeyInstaller = std::function<std::shared_ptr<void>(std::function<void()> pressed)>;

    AppDelegate(WindowManager *windows, std::shared_ptr<DesktopServices> desktop,
                std::shared_ptr<QSettings> settings, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Once, at start: answers the centre's responses and registers the global key.
    void finishLaunching(NotificationCenter *notifications, const HotKeyInstaller &installHotKey);

    // Runs whenever the main window's content comes on screen: stores a new
    // share opener, starts the model, and opens the guide while it is unfinished.
    void startUp();

    bool hasShareOpener() const { return bool(m_openShare); }
    void setShareOpener(std::function<void()> opener) { m_openShare = std::move(opener); }

    // The global key: to the front, then the share window once an opener is stored.
    void hotKeyPressed();
    // A notification's "JOIN", "OPEN" or "default" (a click on its body):
    // Join opens the meeting; anything else shows the main window, opened
    // again if it was closed, with the notification's booking selected.
    void respond(const QString &action, const QVariantMap &data);

    // The meeting link a response opens: "JOIN" with an http(s) "meet", else none.
    static std::optional<QUrl> joinLink(const QString &action, const QVariantMap &data);

    // Another start asked for the front (its token lets a window come forward).
    void activate(const QString &activationToken);
    // Another start, or this one, asked for the share window.
    void share(const QString &activationToken);

    // Decided by the session, not by whether an X11 grab works: under XWayland
    // a grab sees keys only while one of our windows has the focus.
    static bool isWaylandSession(const QString &sessionType, const QString &waylandDisplay);
    // Ctrl+Alt+Super+S: the GlobalShortcuts portal in a Wayland session, an X11 grab elsewhere.
    static HotKeyInstaller systemHotKey();
    // Lets the next window activation use a token handed over by the desktop.
    static void useActivationToken(const QString &token);

private:
    QPointer<WindowManager> m_windows;
    std::shared_ptr<DesktopServices> m_desktop;
    std::shared_ptr<QSettings> m_settings;
    std::function<void()> m_openShare;
    std::shared_ptr<void> m_hotKey;
    bool m_launched = false;
};
