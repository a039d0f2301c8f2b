/*
 * Turns the URLs of a drop into load results without holding up the main thread. The URLs are
 * first copied into plain items; one pool job then loads them one after another and posts each
 * result to the application's thread. The single job and the queued calls keep the results in drop
 * order.
 */
#include "Vevu/services/intake/DroppedFiles.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "Vevu/services/intake/FileReading.hpp"

namespace vevu::intake {
namespace {

// A local file to read, or the name of a remote one.
using DroppedItem = std::variant<std::filesystem::path, std::string>;

std::vector<DroppedItem> itemsOf(const QMimeData& data) {
    std::vector<DroppedItem> items;
    if (!data.hasUrls()) return items;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            items.emplace_back(std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString()));
        } else if (url.isValid()) {
            // A path ending in "/photo.png" gives "photo.png"; a URL without a file name goes by
            // its host. Invalid URLs yield no item.
            const QString name = url.fileName();
            items.emplace_back((name.isEmpty() ? url.host() : name).toStdString());
        }
    }
    return items;
}

FileIntake::Loaded loadItem(const DroppedItem& item) {
    if (const auto* file = std::get_if<std::filesystem::path>(&item)) return loadFile(*file);
    return FileIntake::Loaded{std::nullopt, unreadableText(std::get<std::string>(item))};
}

}  // namespace

void loadDropped(const QMimeData& data, QObject& receiver, std::function<void(FileIntake::Loaded)> loaded) {
    // Copied out before returning, because the drop's data need not outlive the drop event.
    std::vector<DroppedItem> items = itemsOf(data);
    if (items.empty()) return;
    QPointer<QObject> guard(&receiver);
    auto deliver = std::make_shared<std::function<void(FileIntake::Loaded)>>(std::move(loaded));
    QThreadPool::globalInstance()->start([items = std::move(items), guard, deliver] {
        for (const DroppedItem& item : items) {
            // loadItem runs on the worker while the capture is built, so only the finished result
            // crosses over. The guard is tested on the receiving thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, deliver, result = loadItem(item)]() mutable {
                    if (guard) (*deliver)(std::move(result));
                },
                Qt::QueuedConnection);
        }
    });
}

}  // namespace vevu::intake
