#include "Vevu/shell/hotkey/X11HotkeyGrab.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Vevu/shell/hotkey/X11GrabMasks.hpp"

namespace vevu {
namespace {

constexpr xcb_keysym_t kSpace = 0x0020;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kScrollLock = 0xff14;
// The top bit of an event's type marks one another client sent.
constexpr std::uint8_t kSentByClientBit = 0x80;

xcb_connection_t* qtConnection() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_keysym_t keysymOf(HotkeyKey key) {
    switch (key) {
        case HotkeyKey::space: return kSpace;
    }
    return kSpace;
}

struct KeySymbols {
    explicit KeySymbols(xcb_connection_t* connection) : table(xcb_key_symbols_alloc(connection)) {}
    ~KeySymbols() {
        if (table != nullptr) xcb_key_symbols_free(table);
    }
    KeySymbols(const KeySymbols&) = delete;
    KeySymbols& operator=(const KeySymbols&) = delete;

    // Every keycode that gives the symbol.
    [[nodiscard]] std::vector<std::uint8_t> keycodes(xcb_keysym_t symbol) const {
        std::vector<std::uint8_t> found;
        if (table == nullptr) return found;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(table, symbol);
        if (codes == nullptr) return found;
        for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) found.push_back(*code);
        std::free(codes);
        return found;
    }

    xcb_key_symbols_t* table;
};

// The modifier bits of Num Lock and Scroll Lock as the server maps them
// now, with Caps Lock's fixed bit.
std::vector<std::uint16_t> lockModifiers(xcb_connection_t* connection, const KeySymbols& symbols) {
    std::vector<std::uint16_t> bits{x11::lockMask};
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (reply == nullptr) return bits;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const std::vector<std::uint8_t> map(codes, codes + xcb_get_modifier_mapping_keycodes_length(reply));
    const std::size_t perModifier = reply->keycodes_per_modifier;
    bits.push_back(x11::modifierOf(symbols.keycodes(kNumLock), map, perModifier));
    bits.push_back(x11::modifierOf(symbols.keycodes(kScrollLock), map, perModifier));
    std::free(reply);
    return bits;
}

std::vector<std::uint32_t> rootWindows(xcb_connection_t* connection) {
    std::vector<std::uint32_t> roots;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem > 0;
         xcb_screen_next(&screen)) {
        roots.push_back(screen.data->root);
    }
    return roots;
}

void ungrab(xcb_connection_t* connection, const std::vector<X11HotkeyGrab::Grab>& grabs) {
    for (const X11HotkeyGrab::Grab& grab : grabs) {
        xcb_ungrab_key(connection, grab.keycode, grab.root, grab.modifiers);
    }
    xcb_flush(connection);
}

}  // namespace

bool X11HotkeyGrab::available() { return qtConnection() != nullptr; }

std::unique_ptr<X11HotkeyGrab> X11HotkeyGrab::grab(HotkeyKey key, std::uint32_t modifiers,
                                                   std::function<void()> pressed, std::string& refusal) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) {
        refusal = "the app does not run on an X server";
        return nullptr;
    }
    const KeySymbols symbols(connection);
    const std::vector<std::uint8_t> keycodes = symbols.keycodes(keysymOf(key));
    if (keycodes.empty()) {
        refusal = "the keyboard map has no key for it";
        return nullptr;
    }
    const std::uint16_t own = x11::grabModifiers(modifiers);
    const std::vector<std::uint16_t> locks = lockModifiers(connection, symbols);
    std::uint16_t lockBits = 0;
    for (const std::uint16_t bit : locks) lockBits |= bit;
    lockBits = static_cast<std::uint16_t>(lockBits & ~own);

    // Every grab is sent first and checked after: one round trip in all.
    std::vector<std::pair<Grab, xcb_void_cookie_t>> sent;
    for (const std::uint32_t root : rootWindows(connection)) {
        for (const std::uint8_t keycode : keycodes) {
            for (const std::uint16_t mask : x11::grabMasks(own, locks)) {
                // Not the owner's events: every press reaches the root
                // window's grab, also while one of the app's windows has
                // the focus.
                sent.emplace_back(
                    Grab{root, keycode, mask},
                    xcb_grab_key_checked(connection, 0, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    std::vector<Grab> held;
    bool refused = false;
    for (const auto& [grab, cookie] : sent) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::free(error);
            refused = true;
        } else {
            held.push_back(grab);
        }
    }
    if (refused) {
        ungrab(connection, held);
        refusal = "another program holds the key";
        return nullptr;
    }
    xcb_flush(connection);
    return std::unique_ptr<X11HotkeyGrab>(
        new X11HotkeyGrab(connection, std::move(held), own, lockBits, std::move(pressed)));
}

X11HotkeyGrab::X11HotkeyGrab(void* connection, std::vector<Grab> grabs, std::uint16_t modifiers, std::uint16_t lockBits,
                             std::function<void()> pressed)
    : connection_(connection),
      grabs_(std::move(grabs)),
      modifiers_(modifiers),
      lockBits_(lockBits),
      pressed_(std::move(pressed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyGrab::~X11HotkeyGrab() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
    // Qt's connection is gone with the application.
    if (qtConnection() == connection_) ungrab(static_cast<xcb_connection_t*>(connection_), grabs_);
}

bool X11HotkeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = generic->response_type & static_cast<std::uint8_t>(~kSentByClientBit);
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Presses and releases share one layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const bool ours = std::ranges::any_of(
        grabs_, [&](const Grab& grab) { return grab.keycode == key->detail && grab.root == key->root; });
    if (!ours) return false;
    // The events go on to Qt: it takes the press's server time as the
    // user's latest action, which the panel's request for the focus
    // carries and the window manager weighs against the focused window's;
    // the root window is none of Qt's, so nothing else comes of them.
    if (type == XCB_KEY_RELEASE) {
        // Whatever the modifiers are by now: the key itself went up.
        if (held_.isDown()) held_.release(key->time);
        return false;
    }
    if (x11::matchesModifiers(key->state, modifiers_, lockBits_) && held_.press(key->time) && pressed_) pressed_();
    return false;
}

}  // namespace vevu
