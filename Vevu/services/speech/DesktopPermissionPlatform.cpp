/*
 * Answers the permission questions without asking anyone: accessProblem() is the one check that
 * depends on the machine, through the probe given to the constructor, and the three asks complete
 * with a fixed answer. The remaining work is on a single window, which exists from
 * showPermissionWindow() to closePermissionWindow() and is what activate() brings forward.
 */
#include "Vevu/services/speech/DesktopPermissionPlatform.hpp"

#include <QAudioDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <utility>

#include "Vevu/services/speech/PermissionTexts.hpp"

namespace vevu::speech {

DesktopPermissionPlatform::DesktopPermissionPlatform(InputProbe hasAudioInput)
    : hasAudioInput_(std::move(hasAudioInput)) {}

DesktopPermissionPlatform::~DesktopPermissionPlatform() = default;

bool DesktopPermissionPlatform::systemHasAudioInput() { return !QMediaDevices::audioInputs().isEmpty(); }

std::optional<std::string> DesktopPermissionPlatform::accessProblem() {
    // An empty probe counts as no input; it is tested first because calling an empty std::function
    // throws.
    if (hasAudioInput_ && hasAudioInput_()) return std::nullopt;
    return std::string(texts::noMicrophone);
}

async::Task<bool> DesktopPermissionPlatform::askRecordPermission() { co_return true; }

async::Task<bool> DesktopPermissionPlatform::askCapturePermission() { co_return true; }

async::Task<SpeechAuthorization> DesktopPermissionPlatform::askSpeechAuthorization() {
    co_return SpeechAuthorization::authorized;
}

void DesktopPermissionPlatform::activate() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
}

bool DesktopPermissionPlatform::isActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void DesktopPermissionPlatform::showPermissionWindow(const std::string& message, WindowFrame anchor) {
    // A second call replaces the window: the new one is built before the old one is deleted.
    window_ = std::make_unique<PermissionWindow>(QString::fromStdString(message), anchor);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void DesktopPermissionPlatform::closePermissionWindow() {
    if (!window_) return;
    window_->hide();
    // Closing does not delete this window (it clears WA_DeleteOnClose), so the reset does.
    window_->close();
    window_.reset();
}

}  // namespace vevu::speech
