/*
 * Shows the sign-in screen without a session: untouched, after a link was sent, while busy, and
 * after a refused link. No sample calls signIn(), and no link is requested or read; the model's
 * notice, busy flag or error is set directly.
 */
#include <QLineEdit>

#include <memory>
#include <string>

#include "Vevu/gallery/shell/PanelScreenSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/SignInScreen.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::fixtures::SampleAppModel;
using vevu::gallery::panelScreenSample;

vevu::gallery::Samples signInScreenSamples() {
    return {
        {"empty", [] { return panelScreenSample<vevu::SignInScreen>([](SampleAppModel&) {}); }},
        {"linkSent",
         [] {
             return panelScreenSample<vevu::SignInScreen>(
                 [](SampleAppModel& sample) { sample->setNotice(std::string(vevu::AppModel::linkSentText)); });
         }},
        {"busy",
         [] {
             return panelScreenSample<vevu::SignInScreen>([](SampleAppModel& sample) { sample->isBusy.set(true); });
         }},
        {"badLink",
         [] {
             return panelScreenSample<vevu::SignInScreen>([](SampleAppModel& sample) {
                 // Uses the model's own sentence, so the picture follows when that text changes.
                 sample->setErrorMessage(std::string(vevu::AppModel::badSignInLinkText));
             });
         }},
    };
}

const vevu::gallery::Family family("SignInScreen", signInScreenSamples);

}  // namespace
