/*
 * Keeps each name before connecting, so the destructor body disconnects them all before the member
 * daemon_ is destroyed.
 */
#include "QtPrivateSessionBus.hpp"

namespace vevu::fixtures {

QtPrivateSessionBus::~QtPrivateSessionBus() {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
}

QDBusConnection QtPrivateSessionBus::connect(const QString& name) {
    connections_.append(name);
    return QDBusConnection::connectToBus(address(), name);
}

}  // namespace vevu::fixtures
