#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

// An X11 panel tray as far as a docking icon sees it, on a connection of its
// own: it owns the system tray selection of the default screen, announces
// itself on the root window, and embeds each icon that asks to dock, at the
// right end of a strip along the bottom of the screen. Going away ends its
// connection, as when the panel is killed: the selection lapses and the icons
// go back to the root window.
class FakeSystemTray {
public:
    FakeSystemTray() : m_connection(xcb_connect(nullptr, &m_screenNumber)) {}
    ~FakeSystemTray() { xcb_disconnect(m_connection); }

    FakeSystemTray(const FakeSystemTray &) = delete;
    FakeSystemTray &operator=(const FakeSystemTray &) = delete;

    // Takes the selection and announces it; false when the display refuses.
    bool start()
    {
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        const qint16 width = 200;
        const qint16 height = 32;
        m_selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screenNumber));
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        m_xembed = atom("_XEMBED");

        m_window = xcb_generate_id(m_connection);
        const quint32 values[] = {1, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        const auto x = qint16(screens.data->width_in_pixels - width);
        const auto y = qint16(screens.data->height_in_pixels - height);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, x, y, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_window);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        const bool owned = owner && owner->owner == m_window;
        std::free(owner);
        if (!owned)
            return false;

        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = m_selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&manager));
        xcb_flush(m_connection);
        return true;
    }

    // Handles the requests that came in; true once an icon sits in the tray
    // and shows there.
    bool showsIcon()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
                // SYSTEM_TRAY_REQUEST_DOCK, naming the icon's window.
                if (message->type == m_opcode && message->data.data32[1] == 0)
                    embed(message->data.data32[2]);
            }
            std::free(event);
        }
        for (xcb_window_t icon : m_icons) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, icon), nullptr);
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (shown)
                return true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const QByteArray &name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    // As a panel does: kept safe from its own end, reparented, told.
    void embed(xcb_window_t icon)
    {
        m_icons.append(icon);
        xcb_change_save_set(m_connection, XCB_SET_MODE_INSERT, icon);
        xcb_reparent_window(m_connection, icon, m_window, 160, 5);
        xcb_client_message_event_t notify{};
        notify.response_type = XCB_CLIENT_MESSAGE;
        notify.format = 32;
        notify.window = icon;
        notify.type = m_xembed;
        notify.data.data32[0] = XCB_CURRENT_TIME;
        notify.data.data32[1] = 0; // XEMBED_EMBEDDED_NOTIFY
        notify.data.data32[3] = m_window;
        xcb_send_event(m_connection, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    int m_screenNumber = 0;
    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    xcb_atom_t m_xembed = XCB_ATOM_NONE;
    QList<xcb_window_t> m_icons;
};
