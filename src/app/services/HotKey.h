#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QList>

#include <functional>

struct xcb_connection_t;

// A system-wide shortcut through an X11 key grab on the root window. Where
// there is no X11 display (Wayland without XWayland, offscreen), or another
// client holds the combination, it silently does nothing.
class HotKey : public QAbstractNativeEventFilter {
public:
    // `key` is a Latin-1 key (Qt::Key_S) with Ctrl, Alt, Meta (Super) and Shift
    // modifiers. A letter or digit is the key in its place on a US keyboard,
    // whatever the layout.
    HotKey(QKeyCombination combination, std::function<void()> action);
    ~HotKey() override;

    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    // True when at least one grab took hold.
    bool isRegistered() const { return !m_grabbed.isEmpty(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void registerGrab(QKeyCombination combination);

    std::function<void()> m_action;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;     // the combination's own modifiers
    quint16 m_ignorable = 0;     // Lock and NumLock
    QList<quint16> m_grabbed;    // modifier sets actually grabbed
    bool m_down = false;
    quint32 m_lastRelease = 0;
};
