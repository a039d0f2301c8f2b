// The Shell port (Vevu/model/ports/Shell.hpp) on Qt: addresses and files go
// to the desktop through QDesktopServices, alerts are QMessageBoxes modal
// for the whole app, and "active" is Qt's application state. Bringing the
// app to the front is the app shell's to say (it knows its main window):
// until it binds its own, the first visible window is raised and activated.
//
// Main thread only; a QApplication must exist.
#pragma once

#include <functional>

#include "Vevu/model/ports/Shell.hpp"

namespace vevu {

class QtShell final : public Shell {
public:
    QtShell() = default;

    bool openAddress(const std::string& address) override;
    bool openFile(const std::filesystem::path& file) override;
    void bringToFront() override;
    // The alert is answered once, from the event loop: with the index of the
    // button clicked, or of the last button when it is closed otherwise.
    void showAlert(ShellAlert alert, AlertAnswer answer) override;
    [[nodiscard]] bool isActive() const override;

    // What bringToFront does from now on (the app shell shows its main
    // window); an empty function restores the default.
    void setBringToFront(std::function<void()> bring) { bringToFront_ = std::move(bring); }

private:
    std::function<void()> bringToFront_;
};

}  // namespace vevu
