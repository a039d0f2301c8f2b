/*
 * Sets window manager properties on a widget's native X11 window. It looks up each property name
 * as an atom on Qt's own connection, then writes the states and the desktop number, and flushes. A
 * name that yields no atom is left out and the rest still applies.
 */
#include "widgets/DesktopWindowHints.hpp"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vevu::widgets {

namespace {

constexpr xcb_atom_t noAtom = XCB_ATOM_NONE;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the atom when no client has named it yet.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
    // xcb allocates the reply with malloc, so free must release it.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : noAtom;
}

}  // namespace

void keepOnDesktop(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    // winId creates the native window if there is none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::vector<xcb_atom_t> states;
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"}) {
        if (const xcb_atom_t state = atom(connection, name); state != noAtom) states.push_back(state);
    }
    const xcb_atom_t stateProperty = atom(connection, "_NET_WM_STATE");
    if (stateProperty != noAtom && !states.empty()) {
        // Appending keeps the states already on the window; replacing would wipe them.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, stateProperty, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    // 0xFFFFFFFF: every desktop.
    const xcb_atom_t desktopProperty = atom(connection, "_NET_WM_DESKTOP");
    const std::uint32_t allDesktops = 0xFFFFFFFFU;
    if (desktopProperty != noAtom) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktopProperty, XCB_ATOM_CARDINAL, 32, 1,
                            &allDesktops);
    }
    // xcb buffers requests, so without the flush they could still be unsent when the window is
    // mapped.
    xcb_flush(connection);
}

}  // namespace vevu::widgets
