// The test's own session bus (fixtures::PrivateSessionBus) with Qt's
// connections to it, each under a name of its own, closed before the bus
// stops.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include "support/PrivateSessionBus.hpp"

namespace vevu::fixtures {

class QtPrivateSessionBus {
public:
    QtPrivateSessionBus() = default;
    ~QtPrivateSessionBus();
    QtPrivateSessionBus(const QtPrivateSessionBus&) = delete;
    QtPrivateSessionBus& operator=(const QtPrivateSessionBus&) = delete;

    [[nodiscard]] QString address() const { return QString::fromStdString(daemon_.address()); }

    // A new connection to the bus under a name of its own.
    [[nodiscard]] QDBusConnection connect(const QString& name);

private:
    PrivateSessionBus daemon_;
    QStringList connections_;
};

}  // namespace vevu::fixtures
