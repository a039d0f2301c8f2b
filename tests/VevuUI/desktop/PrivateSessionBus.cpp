/*
 * Runs a dbus-daemon as a child process, with its configuration and socket in a temporary folder.
 * The constructor returns only once the daemon has printed its address, which connect() then uses;
 * the destructor closes the named connections before it stops the daemon.
 */
#include "PrivateSessionBus.hpp"

#include <QFile>

#include <stdexcept>

namespace vevu::fixtures {

namespace {

// Listens in the given folder, lets every peer talk to every other, and
// knows no service files, so nothing of the machine is ever started.
QByteArray busConfiguration(const QString& folder) {
    // With unix:dir the daemon picks the socket's name itself, so the full address is known only
    // from what it prints.
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=") +
           folder.toUtf8() +
           QByteArrayLiteral(
               "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n");
}

constexpr int startMs = 10'000;

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!folder_.isValid()) throw std::runtime_error("no temporary folder for the bus");
    const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(folder_.path())) < 0) {
        throw std::runtime_error("cannot write the bus configuration");
    }
    // Closing flushes the buffered text, so the daemon finds the whole file when it starts.
    config.close();
    // Without forking, the daemon stays the process that QProcess holds, so terminate() and kill()
    // reach it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(startMs)) throw std::runtime_error("dbus-daemon does not start");
    // Output may come in pieces, so this waits for a whole line; the time limit applies to each
    // piece.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(startMs)) throw std::runtime_error("dbus-daemon gives no address");
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    // Qt keeps a named connection open until it is disconnected by name, even when the
    // QDBusConnection copies are gone.
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(startMs)) daemon_.kill();
    daemon_.waitForFinished(startMs);
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
    // Names must differ within the process: for a name already in use, Qt returns the existing
    // connection.
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

}  // namespace vevu::fixtures
