/*
 * Plays the settings portal on a given bus connection, holding one setting whose value the test
 * chooses. ReadOne and Read both take it from valueOf, which answers an unknown setting with a
 * D-Bus error, and they differ in how deeply they wrap it. Announcing sends only the signal and
 * leaves the stored value as it was.
 */
#include "FakeSettingsPortal.hpp"

#include <QDBusError>
#include <QDBusMessage>

#include <stdexcept>

namespace vevu::fixtures {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

}  // namespace

FakeSettingsPortal::FakeSettingsPortal(QDBusConnection connection, bool hasReadOne)
    : connection_(std::move(connection)), hasReadOne_(hasReadOne) {
    // The object comes first, so a client that sees the name appear finds the object already
    // there.
    if (!connection_.registerObject(path, this, QDBusConnection::ExportAllSlots) ||
        !connection_.registerService(service)) {
        throw std::runtime_error("cannot register the fake portal");
    }
}

FakeSettingsPortal::~FakeSettingsPortal() {
    connection_.unregisterService(service);
    connection_.unregisterObject(path);
}

void FakeSettingsPortal::announce(const QString& group, const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    // The QDBusVariant keeps the third argument a D-Bus variant; a bare QVariant would go out as
    // the type it holds.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    connection_.send(signal);
}

QVariant FakeSettingsPortal::valueOf(const QString& group, const QString& key) {
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme") ||
        !colorScheme.isValid()) {
        // Once an error reply is sent, Qt drops the slot's return value, so the empty result never
        // reaches the caller.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
        return {};
    }
    return colorScheme;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& group, const QString& key) {
    if (!hasReadOne_) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne here"));
        return {};
    }
    return QDBusVariant(valueOf(group, key));
}

// A stored 1u goes out as a variant holding a variant holding 1u, where ReadOne sends a single
// variant.
QDBusVariant FakeSettingsPortal::Read(const QString& group, const QString& key) {
    // Older portals wrap the value in one more variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(valueOf(group, key))));
}

}  // namespace vevu::fixtures
