// The global hot key on a real X server (Xvfb with openbox, started by the
// benchmark): how long from Ctrl+Alt+Space to a panel the user can type
// into.
//
// BM_HotkeyToPanel, per round, taking turns at going first:
//   ours  the benchmark sends Ctrl+Alt+Space through XTest on a connection
//         of its own, with the key grabbed by a hot key centre whose press
//         toggles the panel; timed until the panel is visible, the active
//         window and its field has the focus.
//   bare  the same XTest keys, nothing grabbed, timed until they reach a
//         plain window of the same process that has the focus: the X round
//         trip every key takes.
// Reported: median and p99 of both (ms) and the difference of the medians.
// Aim: the panel shown and focused under 50 ms median.
//
// command_*: for information, a press handed over as `vevu --capture`
// hands it (the running app's side only: the second process's start is
// not part of it) until the panel is focused; command_unfocused counts the
// presses whose panel came up without the focus within 1 s (openbox keeps
// the focus where it is when the request carries no newer user time).
#include <benchmark/benchmark.h>

#include <QApplication>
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
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/shell/EmptyVault.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/X11Harness.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vevu::bench::median;

constexpr int kRounds = 40;
constexpr auto kPatience = std::chrono::milliseconds(5000);
constexpr auto kCommandPatience = std::chrono::milliseconds(1000);

// Keys sent through XTest, as a user's keyboard would send them.
class FakeKeyboard {
public:
    FakeKeyboard() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("no X server");
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        control_ = keycode(symbols, 0xffe3);  // Control_L
        alt_ = keycode(symbols, 0xffe9);      // Alt_L
        space_ = keycode(symbols, 0x0020);
        xcb_key_symbols_free(symbols);
    }
    ~FakeKeyboard() { xcb_disconnect(connection_); }
    FakeKeyboard(const FakeKeyboard&) = delete;
    FakeKeyboard& operator=(const FakeKeyboard&) = delete;

    // Ctrl+Alt+Space pressed and let go; returns once the server has them.
    void ctrlAltSpace() {
        for (const xcb_keycode_t key : {control_, alt_, space_}) send(XCB_KEY_PRESS, key);
        for (const xcb_keycode_t key : {space_, alt_, control_}) send(XCB_KEY_RELEASE, key);
        xcb_flush(connection_);
    }

private:
    static xcb_keycode_t keycode(xcb_key_symbols_t* symbols, xcb_keysym_t symbol) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        if (codes == nullptr || *codes == XCB_NO_SYMBOL) throw std::runtime_error("a key is missing from the map");
        const xcb_keycode_t first = *codes;
        std::free(codes);
        return first;
    }
    void send(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    xcb_connection_t* connection_;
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
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double p99(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    const auto index = static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_HotkeyToPanel(benchmark::State& state) {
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
    if (!runUntil([&] { return plain.windowHandle() != nullptr && plain.windowHandle()->isExposed(); })) {
        throw std::runtime_error("the plain window never showed");
    }
    // As a pager asks: openbox honours that whatever the user time.
    vevu::x11test::runTool({"xdotool", "windowactivate", "--sync", std::to_string(plain.winId())});

    FakeKeyboard keyboard;
    // Wakes the loop now and then, so that every wait sees its condition.
    QTimer tick;
    tick.start(1);

    const auto panelReady = [&] {
        return controller.panel().isVisible() && controller.panel().isActiveWindow() && field->hasFocus();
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

    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> command;
    int commandUnfocused = 0;
    const auto timeOurs = [&] {
        const auto center = makeCenter();
        const auto start = Clock::now();
        keyboard.ctrlAltSpace();
        if (!runUntil(panelReady)) throw std::runtime_error("the panel never came up");
        ours.push_back(millisSince(start));
        controller.hide();
        QCoreApplication::processEvents();
    };
    const auto timeBare = [&] {
        // The focus comes back to the plain window once the panel hides, as
        // it comes back to the app the user was in; else a pager's request
        // gives it back.
        const auto plainFocused = [&] { return plain.isActiveWindow() && plainField->hasFocus(); };
        if (!runUntil(plainFocused, kCommandPatience)) {
            vevu::x11test::runTool({"xdotool", "windowactivate", "--sync", std::to_string(plain.winId())});
        }
        if (!runUntil(plainFocused)) {
            throw std::runtime_error("the plain window never got the focus");
        }
        plainField->got = false;
        const auto start = Clock::now();
        keyboard.ctrlAltSpace();
        if (!runUntil([&] { return plainField->got; })) throw std::runtime_error("the keys never came");
        bare.push_back(millisSince(start));
    };
    const auto timeCommand = [&] {
        const auto center = makeCenter();
        const auto start = Clock::now();
        center->commandPressed();
        if (runUntil(panelReady, kCommandPatience)) {
            command.push_back(millisSince(start));
        } else {
            ++commandUnfocused;
        }
        controller.hide();
        QCoreApplication::processEvents();
    };

    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                timeOurs();
                timeBare();
            } else {
                timeBare();
                timeOurs();
                // Right after the hot key: a press without a key of its own
                // carries no newer user time than the window that has the
                // focus, and openbox keeps the focus where it is otherwise.
                timeCommand();
            }
        }
    }
    state.counters["panel_median_ms"] = median(ours);
    state.counters["panel_p99_ms"] = p99(ours);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["bare_p99_ms"] = p99(bare);
    state.counters["difference_ms"] = median(ours) - median(bare);
    state.counters["command_median_ms"] = median(command);
    state.counters["command_p99_ms"] = p99(command);
    state.counters["command_unfocused"] = commandUnfocused;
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
