#include "Vevu/shell/KeyboardGrabWatch.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdint>
#include <cstring>

namespace vevu {
namespace {

// The FocusIn and FocusOut events as the X protocol lays them out (and
// xcb hands them on): the same 32 bytes on every server.
struct FocusEvent {
    std::uint8_t responseType;
    std::uint8_t detail;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint8_t mode;
    std::uint8_t pad[3];
};

constexpr std::uint8_t kFocusIn = 9;
constexpr std::uint8_t kFocusOut = 10;
// The mode of a focus event: a plain change, or one a grab caused.
constexpr std::uint8_t kNormal = 0;
constexpr std::uint8_t kGrab = 1;
constexpr std::uint8_t kUngrab = 2;
constexpr std::uint8_t kWhileGrabbed = 3;
// The top bit marks an event another client sent.
constexpr std::uint8_t kSentBit = 0x80;

}  // namespace

KeyboardGrabWatch::KeyboardGrabWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }

KeyboardGrabWatch::~KeyboardGrabWatch() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool KeyboardGrabWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    FocusEvent event{};
    std::memcpy(&event, message, sizeof event);
    const std::uint8_t type = event.responseType & static_cast<std::uint8_t>(~kSentBit);
    if (type == kFocusOut && (event.mode == kGrab || event.mode == kWhileGrabbed)) {
        grabbed_ = true;
        ++grabs_;
    }
    if (grabbed_ && (type == kFocusIn || type == kFocusOut) && (event.mode == kUngrab || event.mode == kNormal)) {
        // Unless another grab began meanwhile.
        QMetaObject::invokeMethod(
            this, [this, grab = grabs_] { grabbed_ = grabbed_ && grab != grabs_; }, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace vevu
