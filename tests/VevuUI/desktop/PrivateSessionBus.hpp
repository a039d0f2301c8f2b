// A session bus of the test's own: a dbus-daemon started on a socket in a
// temporary folder, with no service activation, stopped when this goes.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vevu::fixtures {

class PrivateSessionBus {
public:
    // Throws std::runtime_error when the daemon does not start.
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] const QString& address() const { return address_; }

    // A new connection to the bus under a name of its own.
    [[nodiscard]] QDBusConnection connect(const QString& name);

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

}  // namespace vevu::fixtures
