// A gallery sample of one of the panel's account screens, at the panel's
// width and as tall as its column, so that the picture shows all of it.
#pragma once

#include <memory>
#include <utility>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/shell/account/PanelScreen.hpp"

namespace vevu::gallery {

template <class Screen>
std::unique_ptr<QWidget> panelScreenSample(const PrepareSample& prepare) {
    return appSample(prepare, [](AppModel& model) {
        auto screen = std::make_unique<Screen>(model);
        screen->setFixedHeight(screen->contentHeight(panelSampleWidth));
        return std::unique_ptr<QWidget>(std::move(screen));
    });
}

}  // namespace vevu::gallery
