// The settings interface of the freedesktop portal, answering what the test
// sets, registered under the portal's name on a bus.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

namespace vevu::fixtures {

class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Registers the portal on the connection; `hasReadOne` false plays a
    // portal older than ReadOne, which answers only Read.
    FakeSettingsPortal(QDBusConnection connection, bool hasReadOne);
    ~FakeSettingsPortal() override;

    // What the colour scheme reads as; an invalid value is an unknown key.
    QVariant colorScheme;

    // Announces a changed setting to every listener.
    void announce(const QString& group, const QString& key, const QVariant& value);

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key);
    QDBusVariant Read(const QString& group, const QString& key);

private:
    [[nodiscard]] QVariant valueOf(const QString& group, const QString& key);

    QDBusConnection connection_;
    bool hasReadOne_;
};

}  // namespace vevu::fixtures
