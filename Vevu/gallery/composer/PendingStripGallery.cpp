/*
 * Draws the strip of pending files with mixed kinds of file, with a long run of files, and with a
 * picture that cannot be decoded. The files are made in memory, and only the photo has real
 * picture bytes. The strip is returned after the background work and the events it leaves behind
 * have been dealt with, so that the thumbnails are in the picture.
 */
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/PendingChip.hpp"
#include "Vevu/composer/PendingStrip.hpp"
#include "gallery/Gallery.hpp"

namespace {

constexpr int stripWidth = 420;

// A small landscape photo stand-in: a sky over a meadow.
std::vector<std::uint8_t> landscapePicture() {
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(0x4a, 0x90, 0xd9));
    sky.setColorAt(1, QColor(0xbf, 0xdf, 0xf5));
    painter.fillRect(0, 0, 320, 120, sky);
    painter.fillRect(0, 120, 320, 80, QColor(0x5a, 0x9e, 0x4b));
    // Ends the painting before the image is encoded, so the painter no longer holds it as its
    // device.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The content is `size` bytes of value 1, whatever the MIME type says. The broken picture sample
// relies on this: ten such bytes named image/png lack the PNG signature.
vevu::ComposerFile file(std::string id, std::string name, std::string mimeType, std::size_t size,
                        std::optional<double> durationMs = std::nullopt) {
    return vevu::ComposerFile{std::move(id), std::move(name), std::move(mimeType), std::vector<std::uint8_t>(size, 1),
                              durationMs,    std::nullopt};
}

std::vector<vevu::ComposerFile> mixedFiles() {
    // Size 0, because the encoded landscape replaces the filler bytes on the next line.
    vevu::ComposerFile photo = file("gallery-photo", "Meadow.png", "image/png", 0);
    photo.bytes = landscapePicture();
    return {photo, file("gallery-recording", "Recording.m4a", "audio/mp4", 120'000, 7000),
            file("gallery-pdf", "Quarterly planning notes for the offsite.pdf", "application/pdf", 2'400'000),
            file("gallery-text", "notes.txt", "text/plain", 2048)};
}

// The thumbnails are decoded off the main thread: the picture waits for them.
std::unique_ptr<QWidget> strip(std::vector<vevu::ComposerFile> files) {
    auto widget = std::make_unique<vevu::PendingStrip>([](const std::string&) {});
    widget->setFiles(std::move(files));
    // The order matters: the pool finishes its jobs first, then processEvents delivers what they
    // posted to this thread. The other way round, results could still be waiting in the queue when
    // the strip is drawn.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    widget->setFixedWidth(stripWidth);
    widget->setVisible(true);
    return widget;
}

vevu::gallery::Samples pendingStripSamples() {
    return {
        {"mixed", [] { return strip(mixedFiles()); }},
        {"overflowing",
         [] {
             std::vector<vevu::ComposerFile> files;
             for (int i = 1; i <= 8; ++i) {
                 // Sizes grow with the number, from 40,000 bytes for the first scan to 320,000 for
                 // the eighth, so the chips differ in name and size.
                 files.push_back(file("gallery-many-" + std::to_string(i), "Scan " + std::to_string(i) + ".pdf",
                                      "application/pdf", static_cast<std::size_t>(i) * 40'000));
             }
             return strip(std::move(files));
         }},
        {"brokenPicture", [] { return strip({file("gallery-broken", "broken.png", "image/png", 10)}); }},
    };
}

const vevu::gallery::Family family("PendingStrip", pendingStripSamples);

}  // namespace
