// What the model asks of the desktop, a port: open an address in the
// browser, open a file in its default application, bring the app to the
// front, ask with a modal alert, and tell whether the app is active. The
// production form is QtShell (Vevu/bridge); tests use
// tests/support/FakeShell.hpp.
//
//     shell.bringToFront();
//     const std::size_t chosen = co_await ask(shell, {"Couldn't use that sign-in link", text, {"OK"}});
//
// Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Vevu/model/runtime/Reply.hpp"

namespace vevu {

// A modal alert: a title, a text, and its buttons in order; the first is
// the default button, and closing the alert chooses the last.
struct ShellAlert {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;

    friend bool operator==(const ShellAlert&, const ShellAlert&) = default;
};

class Shell {
public:
    // The index of the button chosen.
    using AlertAnswer = std::function<void(std::size_t chosen)>;

    virtual ~Shell() = default;

    // Hands an http, https, mailto or tel address to the desktop (the
    // browser, the mail or phone application); false when no
    // application took it.
    virtual bool openAddress(const std::string& address) = 0;
    // Opens a file in the application the desktop names for its type;
    // false when none took it.
    virtual bool openFile(const std::filesystem::path& file) = 0;
    // Shows the app's window in front and gives it the focus.
    virtual void bringToFront() = 0;
    // Shows the alert, modal for the whole app, and answers with the button
    // chosen, later, on the main thread; never inside the call.
    virtual void showAlert(ShellAlert alert, AlertAnswer answer) = 0;
    // Whether the app is the active one, the one the user works in.
    [[nodiscard]] virtual bool isActive() const = 0;
};

// Inside a task: shows the alert and waits for the button chosen.
[[nodiscard]] inline auto ask(Shell& shell, ShellAlert alert) {
    auto show = [&shell, alert = std::move(alert)](Shell::AlertAnswer answer) mutable {
        shell.showAlert(std::move(alert), std::move(answer));
    };
    return async::reply<std::size_t>(show);
}

}  // namespace vevu
