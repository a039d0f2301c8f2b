/*
 * Shows the account messages alone, at a width of 320: a notice, an error, and all three kinds
 * together. The texts are written to the model before the Messages widget is made over it.
 */
#include <QWidget>

#include <memory>
#include <string>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

std::unique_ptr<QWidget> messages(const std::string& notice, const std::string& mailbox, const std::string& error) {
    // The strings are captured by reference, so this function has to run before messages()
    // returns.
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            // An empty argument means the message is absent: the field is left alone instead of
            // being given an empty text.
            if (!notice.empty()) sample->setNotice(notice);
            if (!mailbox.empty()) sample->mailboxNotice.set(mailbox);
            if (!error.empty()) sample->setErrorMessage(error);
        },
        [](AppModel& model) { return std::make_unique<vevu::Messages>(model); }, 320);
}

vevu::gallery::Samples messagesSamples() {
    return {
        {"notice",
         [] {
             return messages("We emailed you a sign-in link. Open it on this computer, or paste it below.", "", "");
         }},
        {"error", [] { return messages("", "", "That sign-in link is invalid or expired."); }},
        {"all",
         [] {
             return messages("Synced.", "2 captures wait in your mailbox. They are filed once the vault is open.",
                             "Signed in, but this computer could not load the existing vault. Check the network and "
                             "try again.");
         }},
    };
}

const vevu::gallery::Family family("Messages", messagesSamples);

}  // namespace
