// What a card window asks of an X11 window manager beyond Qt's own flags:
// no taskbar or pager entry, and a place on every desktop. Elsewhere
// (Wayland, offscreen) the compositor decides, and this does nothing.
#pragma once

class QWidget;

namespace vevu::widgets {

// Call before the window is mapped (from its showEvent): the manager reads
// these when it maps the window, and Qt keeps the states it finds there.
void keepOnDesktop(QWidget& window);

}  // namespace vevu::widgets
