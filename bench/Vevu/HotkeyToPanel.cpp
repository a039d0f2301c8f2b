// The global hot key on a real X server (Xvfb with openbox, started by the
// benchmark): how long from Ctrl+Alt+Space to a panel the user can type
// into.
//
// BM_HotkeyToPanel, per round, taking turns at going first:
//   panel  the benchmark sends Ctrl+Alt+Space through XTest on a connection
//          of its own, with the key grabbed by a hot key centre whose press
//          toggles the panel; timed until the panel is visible, the active
//          window and its field has the focus (the X server's focus, not
//          only Qt's).
//   bare   the same XTest keys, nothing grabbed, timed until they reach a
//          plain window of the same process that has the focus: the X
//          round trip every key takes.
// Reported: median and p99 of both (ms) and the difference of the medians;
// and the panel's medians until its stages: the press reaches the panel's
// controller, the panel is on the screen, Qt gives it the focus.
// Aim: the panel shown and focused under 50 ms median.
//
// command_*: for information, a press handed over as `vevu --capture`
// hands it (the running app's side only: the second process's start is
// not part of it) until the panel is focused; command_unfocused counts the
// presses whose panel came up without the focus in time (openbox keeps the
// focus where it is when the request carries no newer user time).
//
// Every wait has a deadline: a step that does not come names itself and
// ends the run instead of waiting for ever.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/shell/EmptyVault.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/X11Harness.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "platform/log/Log.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using vevu::bench::median;

constexpr int kRounds = 100;
// A step that should take milliseconds; generous for a busy machine.
constexpr auto kPatience = 5s;
// How long the command's panel may take to get the focus before it counts
// as unfocused.
constexpr auto kCommandPatience = 500ms;

// A second client of the X server, as the user's keyboard, another app's
// window and a pager: keys through XTest, the X server's own word on which
// window has the keyboard, and activation requests the window manager
// always grants.
class Desk {
public:
    Desk() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("no X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        control_ = keycode(symbols, 0xffe3);  // Control_L
        alt_ = keycode(symbols, 0xffe9);      // Alt_L
        space_ = keycode(symbols, 0x0020);
        xcb_key_symbols_free(symbols);
        other_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, other_, root_, 900, 40, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~Desk() { xcb_disconnect(connection_); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Maps another app's window once the window manager takes windows in
    // (it frames them). openbox names the desktop before it does, and a
    // window mapped in between stays unmapped for ever: the window is
    // mapped again until it is taken.
    [[nodiscard]] bool waitForWindowManager(Clock::duration patience) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            xcb_map_window(connection_, other_);
            const auto retry = std::min(deadline, Clock::now() + 250ms);
            while (Clock::now() < retry) {
                if (parentOf(other_) != root_) return true;
                std::this_thread::sleep_for(5ms);
            }
        }
        return false;
    }

    // Ctrl+Alt+Space pressed and let go; returns once the server has them.
    void ctrlAltSpace() {
        for (const xcb_keycode_t key : {control_, alt_, space_}) send(XCB_KEY_PRESS, key);
        for (const xcb_keycode_t key : {space_, alt_, control_}) send(XCB_KEY_RELEASE, key);
        sync();
    }

    // Asks the window manager to activate the window as a pager does
    // (source 2): a request openbox grants whatever the user times.
    void activate(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow_;
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        sync();
    }
    void activateOther() { activate(other_); }

    // The window the X server sends the keys to now.
    [[nodiscard]] xcb_window_t focus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        if (reply == nullptr) return XCB_NONE;
        const xcb_window_t window = reply->focus;
        std::free(reply);
        return window;
    }
    [[nodiscard]] bool otherFocused() { return focus() == other_; }

private:
    static xcb_keycode_t keycode(xcb_key_symbols_t* symbols, xcb_keysym_t symbol) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        if (codes == nullptr || *codes == XCB_NO_SYMBOL) {
            std::free(codes);
            throw std::runtime_error("a key is missing from the map");
        }
        const xcb_keycode_t first = *codes;
        std::free(codes);
        return first;
    }
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (reply == nullptr) throw std::runtime_error(std::string("no atom ") + name);
        const xcb_atom_t found = reply->atom;
        std::free(reply);
        return found;
    }
    xcb_window_t parentOf(xcb_window_t window) {
        xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (reply == nullptr) return XCB_NONE;
        const xcb_window_t parent = reply->parent;
        std::free(reply);
        return parent;
    }
    void send(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // One round trip: the server has handled every request sent before.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t other_ = XCB_NONE;
    xcb_atom_t activeWindow_ = XCB_NONE;
    xcb_keycode_t control_ = 0;
    xcb_keycode_t alt_ = 0;
    xcb_keycode_t space_ = 0;
};

// A plain window whose field notes Ctrl+Alt+Space.
class PlainField : public QLineEdit {
public:
    bool got = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && event->modifiers().testFlag(Qt::ControlModifier)) got = true;
        QLineEdit::keyPressEvent(event);
    }
};

// Runs the event loop until the condition holds; false after the patience.
// A timer of its own wakes the loop every millisecond, so the condition is
// seen within one of coming true and the deadline is kept even when no
// event comes at all.
bool runUntil(const std::function<bool()>& condition, Clock::duration patience) {
    const auto deadline = Clock::now() + patience;
    QTimer tick;
    tick.start(1);
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// As runUntil, but a step that does not come ends the run, naming itself.
void await(const char* step, const std::function<bool()>& condition, Clock::duration patience = kPatience) {
    if (!runUntil(condition, patience)) throw std::runtime_error(std::string("timed out: ") + step);
}

double p99(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_HotkeyToPanel(benchmark::State& state) {
    Desk desk;
    if (!desk.waitForWindowManager(kPatience)) throw std::runtime_error("openbox does not take windows in");

    const vevu::fixtures::TempFolder data("vevu-hotkey-bench");
    vevu::fixtures::StandaloneAppModel model(std::make_unique<vevu::fixtures::EmptyVault>(data.path()));
    const vevu::SystemClock clock;
    auto* page = new QWidget;
    auto* field = new QLineEdit;
    (new QVBoxLayout(page))->addWidget(field);
    vevu::PanelController::Options options;
    options.content = page;
    vevu::PanelController controller(*model, clock, std::move(options));

    QWidget plain;
    auto* plainField = new PlainField;
    (new QVBoxLayout(&plain))->addWidget(plainField);
    plain.resize(300, 120);
    plain.move(40, 600);
    plain.show();
    plainField->setFocus();
    await("the plain window shows",
          [&] { return plain.windowHandle() != nullptr && plain.windowHandle()->isExposed(); });
    const auto plainWindow = static_cast<xcb_window_t>(plain.winId());

    // A window has the keyboard when Qt says so and the X server agrees:
    // Qt marks a window it asked to activate as the focus window before
    // the window manager has given it the focus, and keys typed then would
    // go elsewhere. The server is asked only once Qt agrees.
    const auto focused = [&](QWidget& window, QWidget& inner) {
        return QGuiApplication::focusWindow() == window.windowHandle() && inner.hasFocus() &&
               desk.focus() == static_cast<xcb_window_t>(window.winId());
    };
    const auto panelReady = [&] { return controller.panel().isVisible() && focused(controller.panel(), *field); };
    const auto plainFocused = [&] { return focused(plain, *plainField); };
    // The focus on the plain window, as on the app the user was in: openbox
    // gives it back when the panel hides. Else, or when Qt missed that
    // (it can keep a focus window the server never confirmed), the focus
    // goes to another app's window and back through a pager's requests, so
    // that the server tells Qt anew.
    int refocused = 0;
    const auto focusPlain = [&] {
        if (runUntil(plainFocused, 200ms)) return;
        ++refocused;
        desk.activateOther();
        await("another app's window gets the focus", [&] { return desk.otherFocused(); });
        desk.activate(plainWindow);
        await("the plain window gets the focus", plainFocused);
    };
    const auto hidePanel = [&] {
        controller.hide();
        await("the panel hides", [&] { return !controller.panel().isVisible(); });
    };
    const auto makeCenter = [&] {
        vevu::HotkeyCenter::Options noBus;
        noBus.connectBus = [] { return std::unique_ptr<vevu::dbus::SessionBus>(); };
        auto center = std::make_unique<vevu::HotkeyCenter>(std::move(noBus));
        center->onPress = [&] { controller.toggle(); };
        center->registerHotkey();
        if (center->backend() != vevu::HotkeyCenter::Backend::x11Grab) throw std::runtime_error("no key grab");
        return center;
    };

    std::vector<double> panel;
    std::vector<double> bare;
    std::vector<double> command;
    int commandUnfocused = 0;
    // Where the panel's time goes, as the waits see it: the press handed
    // to the panel, the panel on the screen, Qt's focus on it.
    std::vector<double> pressed;
    std::vector<double> exposed;
    std::vector<double> qtFocused;
    const auto timePanel = [&] {
        const auto center = makeCenter();
        focusPlain();
        std::optional<double> pressedAt;
        std::optional<double> exposedAt;
        std::optional<double> qtFocusedAt;
        const auto start = Clock::now();
        center->onPress = [&] {
            pressedAt = millisSince(start);
            controller.toggle();
        };
        const auto noteStages = [&] {
            const QWindow* window = controller.panel().windowHandle();
            if (!exposedAt && window != nullptr && window->isExposed()) exposedAt = millisSince(start);
            if (!qtFocusedAt && window != nullptr && QGuiApplication::focusWindow() == window) {
                qtFocusedAt = millisSince(start);
            }
        };
        desk.ctrlAltSpace();
        await("the panel comes up focused", [&] {
            noteStages();
            return panelReady();
        });
        panel.push_back(millisSince(start));
        pressed.push_back(pressedAt.value_or(0));
        exposed.push_back(exposedAt.value_or(0));
        qtFocused.push_back(qtFocusedAt.value_or(0));
        hidePanel();
    };
    const auto timeBare = [&] {
        focusPlain();
        plainField->got = false;
        const auto start = Clock::now();
        desk.ctrlAltSpace();
        await("the keys reach the plain window", [&] { return plainField->got; });
        bare.push_back(millisSince(start));
    };
    const auto timeCommand = [&] {
        const auto center = makeCenter();
        focusPlain();
        const auto start = Clock::now();
        center->commandPressed();
        if (runUntil(panelReady, kCommandPatience)) {
            command.push_back(millisSince(start));
        } else {
            ++commandUnfocused;
        }
        hidePanel();
    };

    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                timePanel();
                timeBare();
            } else {
                timeBare();
                timePanel();
            }
            if (round % 4 == 0) timeCommand();
        }
    }
    state.counters["panel_median_ms"] = median(panel);
    state.counters["panel_p99_ms"] = p99(panel);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["bare_p99_ms"] = p99(bare);
    state.counters["difference_ms"] = median(panel) - median(bare);
    state.counters["panel_pressed_median_ms"] = median(pressed);
    state.counters["panel_exposed_median_ms"] = median(exposed);
    state.counters["panel_qt_focus_median_ms"] = median(qtFocused);
    state.counters["command_median_ms"] = median(command);
    state.counters["command_p99_ms"] = p99(command);
    state.counters["command_unfocused"] = commandUnfocused;
    state.counters["plain_refocused"] = refocused;
}
BENCHMARK(BM_HotkeyToPanel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        // An X server and window manager of the benchmark's own, whatever
        // display it was started on.
        vevu::x11test::XServer x;
        if (!x.waitForWindowManager()) throw std::runtime_error("openbox did not take the screen");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        vevu::log::setMinimumLevel(vevu::log::Level::error);
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The hot key benchmark cannot run: %s\n", error.what());
        return 1;
    }
}
