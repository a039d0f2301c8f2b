// Reads the desktop's colour scheme from the freedesktop settings portal on a
// session bus, once at start and again on each change the portal announces.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

#include "desktop/DesktopColorScheme.hpp"

class QDBusVariant;

namespace vevu {

class ColorSchemeReader : public QObject {
    Q_OBJECT

public:
    explicit ColorSchemeReader(const QDBusConnection& bus, QObject* parent = nullptr);

    // Watches for changes, then asks once. The answer arrives as
    // schemeChanged, or as unavailable when no portal gives one.
    void start();

    // The last scheme read; none before the first answer or without a portal.
    [[nodiscard]] std::optional<DesktopColorScheme> scheme() const { return scheme_; }

signals:
    void schemeChanged(vevu::DesktopColorScheme scheme);
    void unavailable();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void ask(const QString& method);
    void accept(const QVariant& value);

    QDBusConnection bus_;
    std::optional<DesktopColorScheme> scheme_;
    bool changeSeen_ = false;
};

}  // namespace vevu
