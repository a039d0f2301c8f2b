/*
 * Runs the choice of a way as a chain of fallbacks: registerHotkey() starts tryPortal(), whose
 * events come later, and a refusal leads on to tryGrab(), which settles the matter in one call.
 * choose() ends each path by recording the way and announcing it. After a loss the state goes back
 * to unregistered, which is what lets registerHotkey() run again. Presses from the portal, the
 * grab and the command all meet in pressArrived().
 */
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <string>
#include <utility>

#include "Vevu/shell/hotkey/PortalHotkey.hpp"
#include "Vevu/shell/hotkey/X11HotkeyGrab.hpp"
#include "VevuUI/kit/QtMainExecutor.hpp"
#include "identity/CaptureHotkey.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kHotkeyLog("hotkey");

void logRefusal(std::string_view backend, std::string_view reason) {
    kHotkeyLog.notice("The global hot key cannot use " + std::string(backend) + ": " + std::string(reason) + ".");
}

}  // namespace

std::string_view describe(HotkeyCenter::Backend backend) noexcept {
    switch (backend) {
        case HotkeyCenter::Backend::none: return "none";
        case HotkeyCenter::Backend::portal: return "portal";
        case HotkeyCenter::Backend::x11Grab: return "X11 key grab";
        case HotkeyCenter::Backend::command: return "command";
    }
    // Reached when the value is none of the enumerators.
    return "none";
}

HotkeyCenter::HotkeyCenter(Options options) : options_(std::move(options)) {
    if (!options_.connectBus) {
        options_.connectBus = [] { return dbus::SessionBus::connectIfAvailable(qtMainExecutor()); };
    }
    // Under a plain QCoreApplication the cast gives null; a lost portal is then registered again
    // through commandPressed() alone.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) registerAgainIfLost();
        });
    }
}

HotkeyCenter::~HotkeyCenter() = default;

void HotkeyCenter::registerHotkey() {
    if (state_ != State::unregistered) return;
    state_ = State::choosing;
    // After a loss the old way may still stand here, so listeners are told that there is none
    // until choose() runs.
    if (backend_ != Backend::none) {
        backend_ = Backend::none;
        emit backendChanged();
    }
    tryPortal();
}

void HotkeyCenter::tryPortal() {
    std::unique_ptr<dbus::SessionBus> bus = options_.connectBus();
    if (!bus) {
        logRefusal("the shortcuts portal", "there is no session bus");
        return tryGrab();
    }
    PortalHotkey::Events events{
        .bound = [this] { choose(Backend::portal); },
        .refused =
            [this](std::string_view reason) {
                // Logged at once, because the reason is a view that may not outlive this call; the
                // queued step does not use it.
                logRefusal("the shortcuts portal", reason);
                // Not from inside the portal's own handler.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // The refused portal goes first, so its session is closed and its events
                        // end before a grab can deliver presses.
                        portal_.reset();
                        tryGrab();
                    },
                    Qt::QueuedConnection);
            },
        .pressed = [this] { pressArrived(); },
        .lost = [this](std::string_view reason) { portalLost(reason); },
    };
    portal_ = std::make_unique<PortalHotkey>(std::move(bus), CaptureHotkey::defaultKey, CaptureHotkey::modifiers,
                                             std::move(events), options_.portalPatience);
    portal_->start();
}

void HotkeyCenter::tryGrab() {
    std::string refusal;
    grab_ = X11HotkeyGrab::grab(
        CaptureHotkey::defaultKey, CaptureHotkey::modifiers, [this] { pressArrived(); }, refusal);
    // A null grab means this way failed too, and the command, which needs no setup here, ends the
    // chain.
    if (grab_) return choose(Backend::x11Grab);
    logRefusal("an X11 key grab", refusal);
    choose(Backend::command);
}

void HotkeyCenter::choose(Backend backend) {
    // Both fields are set before the signal, so a listener that asks backend() gets the new way.
    state_ = State::registered;
    backend_ = backend;
    const std::string label(CaptureHotkey::label);
    switch (backend) {
        case Backend::portal:
            kHotkeyLog.notice("The global hot key " + label + " works through the shortcuts portal.");
            break;
        case Backend::x11Grab:
            kHotkeyLog.notice("The global hot key " + label + " works through an X11 key grab.");
            break;
        case Backend::command:
        case Backend::none:
            kHotkeyLog.notice(
                "The global hot key works through `vevu --capture` only, bound in the desktop's shortcut "
                "settings.");
            break;
    }
    emit backendChanged();
}

void HotkeyCenter::portalLost(std::string_view reason) {
    kHotkeyLog.notice("The global hot key lost the shortcuts portal: " + std::string(reason) + ".");
    registerAgain_ = true;
    // Queued because the portal is still inside its own handler here, and destroying it there
    // would pull the object from under the running code.
    QMetaObject::invokeMethod(
        this,
        [this] {
            portal_.reset();
            state_ = State::unregistered;
            backend_ = Backend::command;
            emit backendChanged();
        },
        Qt::QueuedConnection);
}

void HotkeyCenter::commandPressed() {
    // The press is queued before any new registration starts, so it counts whatever becomes of
    // that attempt.
    pressArrived();
    registerAgainIfLost();
}

void HotkeyCenter::registerAgainIfLost() {
    // A bus that went away says nothing: its session is gone all the same.
    if (portal_ && backend_ == Backend::portal && !portal_->connected()) {
        kHotkeyLog.notice("The global hot key lost the shortcuts portal: the session bus went away.");
        // Destroyed directly: this runs from an activation or a command press, not from one of the
        // portal's callbacks.
        portal_.reset();
        state_ = State::unregistered;
        registerAgain_ = true;
    }
    if (!registerAgain_ || state_ != State::unregistered) return;
    // Cleared before the attempt, so one loss gives one attempt even when that ends at the command
    // again.
    registerAgain_ = false;
    registerHotkey();
}

void HotkeyCenter::pressArrived() {
    // With this object as context, Qt drops a press still in the queue when the centre is
    // destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A copy: the press may replace onPress.
            if (const std::function<void()> press = onPress) press();
        },
        Qt::QueuedConnection);
}

}  // namespace vevu
