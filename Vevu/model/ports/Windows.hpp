// The app's windows as the model asks for them, a port: the window manager
// of the app shell binds itself to the model once both exist
// (AppModel::bindWindows), and unbinds before it goes. Until then, and in
// a process without windows, the model shows nothing.
//
// Main thread only.
#pragma once

namespace vevu {

class Windows {
public:
    virtual ~Windows() = default;

    // Shows the main window in front, making it first when needed.
    virtual void showMain() = 0;
};

}  // namespace vevu
