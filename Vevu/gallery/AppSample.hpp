// A gallery sample of an app screen: the screen over a model of its own from
// the sample-model library (tests/support/SampleAppModel.hpp: in-memory
// fakes, a pinned clock, the small sample vault), which the sample owns and
// keeps until after the screen has gone. A family file makes its samples
// with appSample:
//
//   {"signedOut", [] {
//        return vevu::gallery::appSample([](auto&) {},
//            [](vevu::AppModel& model) { return std::make_unique<vevu::SignInScreen>(model); });
//    }},
//
// `prepare` puts the model into the state the sample shows before the screen
// is made; `make` makes the screen over it. The model's tasks never run: the
// picture shows the screen as it stands.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "support/SampleAppModel.hpp"

namespace vevu::gallery {

// The panel's width, which the account screens and the composer fill.
inline constexpr int panelSampleWidth = 420;

class AppSampleHost final : public QWidget {
public:
    explicit AppSampleHost(std::unique_ptr<fixtures::SampleAppModel> sample);
    // The screen goes before the model it follows.
    ~AppSampleHost() override;

    [[nodiscard]] fixtures::SampleAppModel& sample() const { return *sample_; }
    // Shows the screen, taken over, as the host's only content.
    void setScreen(std::unique_ptr<QWidget> screen);
    [[nodiscard]] QWidget* screen() const { return screen_; }

private:
    std::unique_ptr<fixtures::SampleAppModel> sample_;
    QWidget* screen_ = nullptr;
};

using PrepareSample = std::function<void(fixtures::SampleAppModel&)>;
using MakeScreen = std::function<std::unique_ptr<QWidget>(AppModel&)>;

// A fresh model, prepared, and the screen over it, `width` wide.
[[nodiscard]] std::unique_ptr<QWidget> appSample(const PrepareSample& prepare, const MakeScreen& make,
                                                 int width = panelSampleWidth);

}  // namespace vevu::gallery
