// The alerts the app shows when nothing on screen could carry the message
// (a link to a thought this computer lacks, a sign-in link refused while
// signed in), and the website's pages opened in the browser. Addresses are
// built on the web origin of the services chosen at launch, so the
// development services open their local pages.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "identity/DeepLink.hpp"
#include "platform/log/Log.hpp"

namespace vevu {

namespace app_alerts {

constexpr log::Logger kAlertLog("alerts");

}  // namespace app_alerts

async::Task<> AppModel::showMissingNoteAlert(std::string noteId) {
    if (!shell) {
        app_alerts::kAlertLog.notice("a linked thought is not on this computer");
        co_return;
    }
    // Built before the wait: the alert may outlive the model.
    const std::string page = DeepLink::webURL(noteId, identity->endpoints().webOrigin).text();
    Shell* const desktop = shell;
    desktop->bringToFront();
    ShellAlert alert{std::string(MissingLinkedNote::title),
                     std::string(MissingLinkedNote::message),
                     {std::string(MissingLinkedNote::openOnWeb), "OK"}};
    const std::size_t chosen = co_await ask(*desktop, std::move(alert));
    if (chosen == 0) (void)desktop->openAddress(page);
}

async::Task<> AppModel::showSignInLinkAlert(std::string sentence) {
    if (!shell) {
        app_alerts::kAlertLog.notice("a sign-in link opened while signed in was refused");
        co_return;
    }
    shell->bringToFront();
    ShellAlert alert{std::string(signInLinkAlertTitle), std::move(sentence), {"OK"}};
    (void)co_await ask(*shell, std::move(alert));
}

void AppModel::openWebsite(std::string_view path) {
    const std::string page = identity->endpoints().webOrigin.appendingPathComponent(path).text();
    if (!shell || !shell->openAddress(page)) app_alerts::kAlertLog.notice("the website could not be opened");
}

}  // namespace vevu
