/*
 * Prepares a sample model, makes a screen over it and returns both as one widget of fixed width,
 * so that the model lives as long as the widget showing its screen.
 */
#include "Vevu/gallery/AppSample.hpp"

#include <QVBoxLayout>

#include <utility>

namespace vevu::gallery {

AppSampleHost::AppSampleHost(std::unique_ptr<fixtures::SampleAppModel> sample) : sample_(std::move(sample)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

AppSampleHost::~AppSampleHost() {
    // Left to Qt, the screen would go only in QWidget's destructor, which runs after sample_ has
    // been destroyed.
    delete screen_;
    screen_ = nullptr;
}

void AppSampleHost::setScreen(std::unique_ptr<QWidget> screen) {
    delete screen_;
    screen_ = screen.release();
    layout()->addWidget(screen_);
}

std::unique_ptr<QWidget> appSample(const PrepareSample& prepare, const MakeScreen& make, int width) {
    auto host = std::make_unique<AppSampleHost>(std::make_unique<fixtures::SampleAppModel>());
    prepare(host->sample());
    host->setScreen(make(host->sample().model()));
    host->setFixedWidth(width);
    return host;
}

}  // namespace vevu::gallery
