#include "gallery/GalleryPictures.hpp"

#include <QImage>
#include <QRegion>
#include <QVBoxLayout>
#include <QWidget>

#include "gallery/Gallery.hpp"
#include "headless/WidgetImage.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu::gallery {

namespace {

constexpr int margin = 16;

}  // namespace

QString pictureName(const QString& family, const QString& state, Appearance appearance, int ratio) {
    const QString look = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    return QStringLiteral("%1-%2-%3@%4x.png").arg(family, state, look).arg(ratio);
}

QStringList allPictureNames() {
    QStringList names;
    for (const RegisteredFamily& family : families()) {
        for (const Sample& sample : family.samples()) {
            for (const Appearance appearance : galleryAppearances) {
                for (const int ratio : galleryRatios)
                    names.append(pictureName(family.name, sample.state, appearance, ratio));
            }
        }
    }
    return names;
}

QImage renderSample(std::unique_ptr<QWidget> sample, Appearance appearance, int ratio) {
    QWidget frame;
    frame.setPalette(appearancePalette(appearance));
    frame.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(sample.release());
    layout->activate();
    frame.adjustSize();
    // The frame is never shown: its widgets' first resizes wait for a render,
    // and a layout that follows a width (wrapped text in a scroll area) is
    // only right after them. A one-pixel render delivers them first.
    QImage settle(1, 1, QImage::Format_ARGB32_Premultiplied);
    frame.render(&settle, QPoint(), QRegion(0, 0, 1, 1));
    return renderWidget(frame, ratio);
}

}  // namespace vevu::gallery
