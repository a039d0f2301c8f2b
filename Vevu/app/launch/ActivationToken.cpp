#include "Vevu/app/launch/ActivationToken.hpp"

#include <qpa/qplatformnativeinterface.h>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <limits>

#include "Vevu/app/launch/LaunchRequest.hpp"

namespace vevu {
namespace {

// The Wayland token in the environment for as long as this lives.
class WaylandTokenInEnvironment {
public:
    explicit WaylandTokenInEnvironment(const std::string& token) {
        qputenv(waylandActivationTokenVariable, QByteArray::fromStdString(token));
    }
    // Qt takes it when it asks for the activation; where it did not ask,
    // the token must not reach a later request or a child process.
    ~WaylandTokenInEnvironment() { qunsetenv(waylandActivationTokenVariable); }
    WaylandTokenInEnvironment(const WaylandTokenInEnvironment&) = delete;
    WaylandTokenInEnvironment& operator=(const WaylandTokenInEnvironment&) = delete;
};

// The xcb plugin's own entry points, as its native interface hands them out
// (the same ones the desktop frameworks call).
using SetStartupId = void (*)(const char*);
using SetScreenTime = void (*)(QScreen*, std::uint32_t);

// The interface hands them out under a generic type; through void(*)(),
// the type that stands for any function, to their own.
template <class Function, class Generic>
Function entryPoint(Generic generic) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(generic));
}

void adoptStartupId(const std::string& startupId) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) return;
    if (auto* setId = entryPoint<SetStartupId>(native->nativeResourceFunctionForIntegration("setstartupid"))) {
        setId(startupId.c_str());
    }
    const std::optional<std::uint32_t> time = startupIdTime(startupId);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!time || screen == nullptr) return;
    // The launch's time is when the user asked: the window manager lets a
    // window that is newer than the focused one's last use take the focus.
    for (const char* resource : {"setapptime", "setappusertime"}) {
        if (auto* set = entryPoint<SetScreenTime>(native->nativeResourceFunctionForScreen(resource))) {
            set(screen, *time);
        }
    }
}

}  // namespace

std::optional<std::uint32_t> startupIdTime(std::string_view startupId) {
    constexpr std::string_view marker = "_TIME";
    const std::size_t at = startupId.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = startupId.substr(at + marker.size());
    std::uint32_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (error != std::errc() || end != digits.data() + digits.size() || time == 0) return std::nullopt;
    return time;
}

void bringForwardWithToken(const std::optional<std::string>& token, const std::function<void()>& bringForward) {
    bringForwardWithToken(token, bringForward, QGuiApplication::platformName().toStdString());
}

void bringForwardWithToken(const std::optional<std::string>& token, const std::function<void()>& bringForward,
                           std::string_view platform) {
    if (!token || token->empty()) {
        bringForward();
        return;
    }
    if (platform.starts_with("wayland")) {
        const WaylandTokenInEnvironment inEnvironment(*token);
        bringForward();
        return;
    }
    if (platform.starts_with("xcb")) adoptStartupId(*token);
    bringForward();
}

}  // namespace vevu
