/*
 * Decodes pictures on the global thread pool and keeps the results in a cache bounded by count.
 * The first request for an id starts the work and later ones only join its waiters; the result is
 * queued back to the application's thread, where finish stores it and calls them. The maps are
 * touched on that thread alone, so they need no lock.
 */
#include "Vevu/composer/PendingThumbnails.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/image/ImageCodec.hpp"
#include "storage/AttachmentPrep.hpp"

namespace vevu {
namespace {

constexpr int thumbnailPixels = PendingThumbnails::side * PendingThumbnails::decodedRatio;
// A very long panorama is cut anyway: its short side may then stay small.
constexpr int longestDecodedEdge = 1024;

// The longer side to decode at so that the shorter one fills the square.
int decodeEdge(const std::vector<std::uint8_t>& bytes) {
    image::ImageInfo info;
    try {
        info = image::probe(bytes);
    } catch (const image::ImageError&) {
        return thumbnailPixels;  // no picture: the decode says so
    }
    const int shorter = std::min(info.width, info.height);
    const int longer = std::max(info.width, info.height);
    if (shorter <= 0) return thumbnailPixels;
    // The square takes 112 pixels. A 4000 by 3000 picture gives 149.3, rounded up to 150; a 10000
    // by 500 one would need 2240 and is held to 1024, leaving its short side at about 51.
    const double edge = std::ceil(double(thumbnailPixels) * double(longer) / double(shorter));
    return edge >= longestDecodedEdge ? longestDecodedEdge : std::max(thumbnailPixels, static_cast<int>(edge));
}

PendingThumbnails::Thumbnail decodeThumbnail(const std::vector<std::uint8_t>& bytes) {
    const std::optional<image::Bitmap> bitmap = AttachmentPrep::displayImage(bytes, decodeEdge(bytes));
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return std::nullopt;
    const QImage view(bitmap->rgba.data(), bitmap->width, bitmap->height, bitmap->width * 4, QImage::Format_RGBA8888);
    // The QImage only borrows the bitmap's memory, which goes away on return, so a deep copy is
    // handed out.
    return view.copy();
}

}  // namespace

PendingThumbnails& PendingThumbnails::shared() {
    static PendingThumbnails thumbnails;
    return thumbnails;
}

std::optional<PendingThumbnails::Thumbnail> PendingThumbnails::find(const std::string& id) const {
    const auto found = decoded_.find(id);
    // An empty outer optional means not decoded yet; an empty inner one means decoded without a
    // picture.
    if (found == decoded_.end()) return std::nullopt;
    return found->second;
}

void PendingThumbnails::request(const ComposerFile& file, QObject& receiver, Ready ready) {
    if (const auto found = decoded_.find(file.id); found != decoded_.end()) {
        // A cached result is delivered before request returns, not from the event loop.
        ready(found->second);
        return;
    }
    auto& waiters = waiting_[file.id];
    waiters.push_back(Waiter{QPointer<QObject>(&receiver), std::move(ready)});
    if (waiters.size() > 1) return;  // under way
    ++decodes_;
    // The task gets its own copy of the bytes, so it doesn't depend on the caller's file living
    // on.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(file.bytes);
    QThreadPool::globalInstance()->start([id = file.id, bytes] {
        Thumbnail thumbnail = decodeThumbnail(*bytes);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [id, thumbnail = std::move(thumbnail)]() mutable { shared().finish(id, std::move(thumbnail)); },
            Qt::QueuedConnection);
    });
}

void PendingThumbnails::finish(const std::string& id, Thumbnail thumbnail) {
    // Failures are stored too, so bytes that are no picture aren't decoded again while the entry
    // lasts.
    decoded_[id] = thumbnail;
    order_.push_back(id);
    while (order_.size() > kept) {
        decoded_.erase(order_.front());
        order_.pop_front();
    }
    // The waiters are moved out and their entry erased before any callback runs, so a callback may
    // call request without disturbing this loop.
    std::vector<Waiter> waiters = std::move(waiting_[id]);
    waiting_.erase(id);
    for (Waiter& waiter : waiters) {
        if (waiter.receiver) waiter.ready(thumbnail);
    }
}

}  // namespace vevu
