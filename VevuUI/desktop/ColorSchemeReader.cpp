/*
 * Subscribes to the portal's change signal, asks for the current value without blocking, and leads
 * both paths into accept(), which stores and announces a scheme only when it differs from the
 * last. ask() runs a second time, with the older method, when the portal does not know the first
 * one. An announced change sets changeSeen_, which makes a pending answer count for nothing.
 */
#include "desktop/ColorSchemeReader.hpp"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vevu {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// ReadOne answers the value itself; portals older than it have only Read,
// which wraps the value in one more variant.
const QString readOneMethod = QStringLiteral("ReadOne");
const QString readMethod = QStringLiteral("Read");

// The value inside however many variants hold it (a few at most).
[[nodiscard]] QVariant unwrapped(QVariant value) {
    // A value still wrapped after four layers is returned as it is, and
    // colorSchemeFromPortalValue() then refuses it because of its type.
    constexpr int maxDepth = 4;
    for (int depth = 0; depth < maxDepth && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

ColorSchemeReader::ColorSchemeReader(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void ColorSchemeReader::start() {
    // Subscribing before asking leaves no gap in which a change could go unnoticed.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    ask(readOneMethod);
}

void ColorSchemeReader::ask(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // The watcher belongs to the reader, so a reader that goes first takes it along and the
    // callback never runs.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // A change announced meanwhile is newer than this answer.
        if (changeSeen_) return;
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isError()) {
            // Only the first method falls back, so a portal that knows neither ends in
            // unavailable() instead of asking forever.
            if (method == readOneMethod && reply.error().type() == QDBusError::UnknownMethod) {
                ask(readMethod);
            } else {
                emit unavailable();
            }
            return;
        }
        accept(reply.value().variant());
        // An answer of an unusable type leaves scheme_ empty and counts as no answer.
        if (!scheme_) emit unavailable();
    });
}

void ColorSchemeReader::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != appearanceGroup || key != colorSchemeKey) return;
    changeSeen_ = true;
    accept(value.variant());
}

void ColorSchemeReader::accept(const QVariant& value) {
    const auto scheme = colorSchemeFromPortalValue(unwrapped(value));
    if (!scheme || scheme == scheme_) return;
    scheme_ = scheme;
    emit schemeChanged(*scheme);
}

}  // namespace vevu
