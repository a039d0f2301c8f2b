#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/shell/windows/WindowRoot.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::WindowSection;
using vevu::fixtures::SampleAppModel;

constexpr int mainSampleWidth = 960;
constexpr int mainSampleHeight = 560;

// The main window's frame over the open sample vault, its columns a
// placeholder, after `prepare` set the window's state.
std::unique_ptr<QWidget> mainWindow(const std::function<void(AppModel&)>& prepare) {
    return vevu::gallery::appSample(
        [prepare](SampleAppModel& sample) {
            sample.openSampleVault();
            prepare(*sample);
        },
        [](AppModel& model) {
            auto window = std::make_unique<QMainWindow>();
            window->setCentralWidget(new vevu::WindowRoot(model, *window, {}));
            window->setFixedHeight(mainSampleHeight);
            window->resize(mainSampleWidth, mainSampleHeight);
            // The splitter and the toolbar are laid out only by the layout
            // requests of a shown window; the gallery draws without showing.
            window->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return window;
        },
        mainSampleWidth);
}

vevu::gallery::Samples mainWindowSamples() {
    return {
        {"stream", [] { return mainWindow([](AppModel&) {}); }},
        {"todos",
         [] {
             return mainWindow(
                 [](AppModel& model) { model.setWindowSection(WindowSection::of(WindowSection::Kind::todos)); });
         }},
        {"searching", [] { return mainWindow([](AppModel& model) { model.setSearchQuery("offsite"); }); }},
        {"focusMode", [] { return mainWindow([](AppModel& model) { model.setWindowFocus(true); }); }},
    };
}

const vevu::gallery::Family family("MainWindow", mainWindowSamples);

}  // namespace
