// The pictures of pending files, decoded for their chips off the main
// thread, at most once per pending file however many composers show it: a
// small cache by the file's id (ids are never reused), shared by every
// pending strip. Main thread.
#pragma once

#include <QImage>
#include <QPointer>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/state/ComposerFile.hpp"

class QObject;

namespace vevu {

class PendingThumbnails {
public:
    // A decoded thumbnail, or none when the bytes are no picture.
    using Thumbnail = std::optional<QImage>;
    using Ready = std::function<void(const Thumbnail&)>;

    // The side of the square a thumbnail fills, in points, and the device
    // pixel ratio it is decoded for.
    static constexpr int side = 56;
    static constexpr int decodedRatio = 2;

    [[nodiscard]] static PendingThumbnails& shared();

    // The thumbnail when it is decoded already.
    [[nodiscard]] std::optional<Thumbnail> find(const std::string& id) const;
    // Decodes the file's picture unless that is done or under way, and hands
    // it to `ready` on the main thread while `receiver` lives.
    void request(const ComposerFile& file, QObject& receiver, Ready ready);

    // How many pictures were decoded so far (for tests).
    [[nodiscard]] std::size_t decodes() const { return decodes_; }

private:
    struct Waiter {
        QPointer<QObject> receiver;
        Ready ready;
    };
    void finish(const std::string& id, Thumbnail thumbnail);

    static constexpr std::size_t kept = 48;
    std::map<std::string, Thumbnail> decoded_;
    std::deque<std::string> order_;  // oldest first, for dropping past `kept`
    std::map<std::string, std::vector<Waiter>> waiting_;
    std::size_t decodes_ = 0;
};

}  // namespace vevu
