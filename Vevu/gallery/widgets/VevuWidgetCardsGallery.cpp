// The desktop cards of the widget host, as it places them: each in its one
// size, on the gallery's light and dark.
#include <QWidget>

#include <memory>

#include "gallery/Gallery.hpp"
#include "widgets/VevuWidgetView.hpp"

namespace {

vevu::gallery::Samples quickSamples() {
    return {{"card", [] { return std::unique_ptr<QWidget>(new vevu::widgets::QuickVevuWidgetView); }}};
}

vevu::gallery::Samples voiceSamples() {
    return {{"card", [] { return std::unique_ptr<QWidget>(new vevu::widgets::VoiceVevuWidgetView); }}};
}

const vevu::gallery::Family quick("QuickVevuWidget", quickSamples);
const vevu::gallery::Family voice("VoiceVevuWidget", voiceSamples);

}  // namespace
