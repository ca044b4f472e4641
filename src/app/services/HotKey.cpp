/*
 * Grabs one key combination on the X11 root window and runs an action when it is pressed.
 * registerGrab turns the combination into a server key code and a modifier mask. It grabs that
 * pair once for each mix of Caps Lock and Num Lock, and installs the object as a native event
 * filter only if some grab took hold. nativeEventFilter matches raw key events against the stored
 * key code, root and modifiers, swallows them, and queues the action once per physical press. The
 * destructor undoes exactly the grabs recorded in m_grabbed.
 */
#include "app/services/HotKey.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
// xcb allocates its replies with malloc, so they are released with free through this deleter.
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltL = 0xffe9;
constexpr xcb_keysym_t kSuperL = 0xffeb;

struct KeyMap {
    xcb_keycode_t first = 0;
    int perCode = 0;
    XcbReply<xcb_get_keyboard_mapping_reply_t> reply;

    // The reply lists perCode keysyms for each key code in turn, starting at first, so index i
    // belongs to key code first + i / perCode: with perCode 7, index 15 is first + 2. It returns
    // 0, which is no key, when nothing matches or there is no reply.
    xcb_keycode_t keycodeFor(xcb_keysym_t sym) const
    {
        if (!reply)
            return 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
        for (int i = 0; i < count; ++i) {
            if (syms[i] == sym)
                return xcb_keycode_t(first + i / perCode);
        }
        return 0;
    }
};

// The modifier bit (Mod1…Mod5) that holds `keycode`, or `fallback`.
quint16 modifierFor(xcb_connection_t *c, xcb_keycode_t keycode, quint16 fallback)
{
    if (!keycode)
        return fallback;
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!reply)
        return fallback;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perMod = reply->keycodes_per_modifier;
    // The mapping has eight rows: Shift, Lock, Control and Mod1 to Mod5. They come in the order of
    // the X modifier mask bits, so row mod yields the bit 1 << mod.
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < perMod; ++i) {
            if (codes[mod * perMod + i] == keycode)
                return quint16(1u << mod);
        }
    }
    return fallback;
}

// The XKB name of the key that types `key` on a US layout ("AC02" for S).
QByteArray usKeyName(int key)
{
    static const char *const rows[][2] = {{"QWERTYUIOP", "AD"}, {"ASDFGHJKL", "AC"}, {"ZXCVBNM", "AB"},
                                          {"1234567890", "AE"}};
    for (const auto &row : rows) {
        if (const char *at = std::strchr(row[0], key))
            return QByteArray(row[1]) + QByteArray::number(at - row[0] + 1).rightJustified(2, '0');
    }
    return {};
}

// The key code of the key so named in the server's keyboard map, or 0.
xcb_keycode_t keycodeByName(xcb_connection_t *c, const QByteArray &name)
{
    if (name.isEmpty()
        || !xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return 0;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0)
        return 0;
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                              &xkb_context_unref);
    if (!context)
        return 0;
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_x11_keymap_new_from_device(context.get(), c, device, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap)
        return 0;
    const xkb_keycode_t code = xkb_keymap_key_by_name(keymap.get(), name.constData());
    // Core X requests carry 8-bit key codes, so XKB codes above 255 count as not found.
    return code == XKB_KEYCODE_INVALID || code > 255 ? 0 : xcb_keycode_t(code);
}

} // namespace

HotKey::HotKey(QKeyCombination combination, std::function<void()> action) : m_action(std::move(action))
{
    registerGrab(combination);
}

void HotKey::registerGrab(QKeyCombination combination)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return;

    const int key = combination.key();
    // Only printable Latin-1 codes are handled; Qt key values above 0xff, such as function keys,
    // grab nothing.
    if (key < 0x20 || key > 0xff)
        return;

    KeyMap map;
    map.first = setup->min_keycode;
    const int codes = setup->max_keycode - setup->min_keycode + 1;
    map.reply.reset(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(codes)), nullptr));
    if (!map.reply)
        return;
    map.perCode = map.reply->keysyms_per_keycode;
    if (map.perCode <= 0)
        return;
    // Letters and digits by their place on the keyboard, so that a layout
    // without Latin letters still has the key; other keys by their Latin-1
    // keysym (lower case).
    xcb_keycode_t keycode = keycodeByName(c, usKeyName(key));
    if (!keycode)
        keycode = map.keycodeFor(QChar(key).toLower().unicode());
    if (!keycode)
        return;

    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    quint16 modifiers = 0;
    if (mods & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    // Alt and Super take the bit of whichever modifier row holds their key, with Mod1 and Mod4
    // when the key or mapping is missing.
    if (mods & Qt::AltModifier)
        modifiers |= modifierFor(c, map.keycodeFor(kAltL), XCB_MOD_MASK_1);
    if (mods & Qt::MetaModifier)
        modifiers |= modifierFor(c, map.keycodeFor(kSuperL), XCB_MOD_MASK_4);
    const quint16 numLock = modifierFor(c, map.keycodeFor(kNumLock), XCB_MOD_MASK_2);

    m_connection = c;
    m_root = screen->root;
    m_keycode = keycode;
    m_modifiers = modifiers;
    m_ignorable = quint16(XCB_MOD_MASK_LOCK | numLock);

    // The same combination with Caps Lock and Num Lock on, in every mix.
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock)};
    // X matches a passive grab only on the exact modifier state, so one grab per variant is
    // needed. Each grab is checked at once, so m_grabbed lists only the sets the destructor must
    // release.
    for (quint16 extra : variants) {
        const quint16 set = quint16(modifiers | extra);
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c, 1, m_root, set, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // BadAccess: another client has it. Quietly go without.
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            std::free(error);
            continue;
        }
        m_grabbed.append(set);
    }
    if (m_grabbed.isEmpty())
        return;
    qGuiApp->installNativeEventFilter(this);
}

HotKey::~HotKey()
{
    if (m_grabbed.isEmpty())
        return;
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    for (quint16 set : std::as_const(m_grabbed))
        xcb_ungrab_key(m_connection, m_keycode, m_root, set);
    // xcb only queues the ungrab requests; the flush sends them now rather than with some later
    // request.
    xcb_flush(m_connection);
}

bool HotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The high bit marks an event sent with SendEvent; masking it lets such key events match too.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->detail != m_keycode || key->root != m_root)
        return false;
    if (type == XCB_KEY_RELEASE) {
        // Whatever modifiers are still held: the key itself is up.
        const bool ours = m_down;
        m_down = false;
        m_lastRelease = key->time;
        // The release is swallowed only when the press was ours, so a release after an unmatched
        // press reaches the application.
        return ours;
    }
    // All state bits other than Lock and Num Lock must equal the combination exactly: Ctrl+Shift+S
    // does not fire a Ctrl+S shortcut.
    if ((key->state & ~m_ignorable) != m_modifiers)
        return false;
    // Auto-repeat sends more presses, with a release of the same time stamp between them.
    const bool repeat = m_down || key->time == m_lastRelease;
    m_down = true;
    if (!repeat && m_action) {
        // The action is copied and queued on the application, so it runs from the event loop after
        // the filter returns, even if it destroys this HotKey.
        auto action = m_action;
        QMetaObject::invokeMethod(qGuiApp, [action] { action(); }, Qt::QueuedConnection);
    }
    return true;
}
