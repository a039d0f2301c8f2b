// Whether a network path is usable, as Qt's network information tells it
// (its NetworkManager backend on this desktop). Only "disconnected" is
// unusable; every other reachability, unknown included, counts as usable,
// so a machine whose state cannot be known never holds its sync back.
// Without a backend the source stays silent (the model starts online).
#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <functional>

#include "Vevu/shell/poll/SystemSources.hpp"

namespace vevu::poll {

class QtNetworkPathSource final : public QObject, public NetworkPathSource {
    Q_OBJECT
public:
    QtNetworkPathSource() = default;

    // Loads Qt's default backend once; its changes arrive on the main thread.
    void start(std::function<void(bool usable)> onPath) override;

    [[nodiscard]] static bool isUsable(QNetworkInformation::Reachability reachability) noexcept {
        return reachability != QNetworkInformation::Reachability::Disconnected;
    }
};

}  // namespace vevu::poll
