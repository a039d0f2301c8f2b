// What the app does with a link the desktop hands it: the pair link of the
// loopback listener, the capture widget's voice and capture links, links to
// a note, and e-mailed sign-in links. Any program can open a link, so each
// is outside input: it is only routed, never trusted beyond what it names.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/AuthLink.hpp"
#include "identity/DeepLink.hpp"
#include "inlets/LocalListener.hpp"
#include "inlets/LocalPairing.hpp"
#include "inlets/widget/WidgetCapture.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

std::string AppModel::pairLinkNoticeText() {
    return "Listening on " + std::string(LocalListener::host) + ":" + std::to_string(LocalListener::port) +
           ". Paste the pair link into your launcher or scripts.";
}

void AppModel::handleOpenURL(std::string_view link) {
    // The pair link's port and token are not read: the listener's address
    // is fixed, and the token stays where it is.
    if (LocalPairing::isPairLink(link)) {
        notice.set(pairLinkNoticeText());
        return;
    }
    if (WidgetCapture::isVoice(link)) {
        wantsImmediateVoice.set(true);
        (void)async::spawn(runtime_, startRequestedVoice());
        return;
    }
    if (WidgetCapture::isCapture(link)) {
        // The text only joins the draft, for the user to read and file.
        const std::optional<std::string> text = WidgetCapture::captureText(link);
        if (!text) return;
        std::string draft = WidgetCapture::draft(*text, captureDraft.get());
        const auto end = static_cast<std::int64_t>(text::utf16Length(draft));
        updateCaptureDraft(std::move(draft), end);
        return;
    }
    if (const std::optional<DeepLink> parsed = DeepLink::parse(link)) {
        if (const auto* note = std::get_if<DeepLink::Note>(&parsed->value)) {
            openNoteLink(note->noteId);
            return;
        }
    }
    if (std::optional<std::string> token = AuthLink::token(link)) {
        (void)async::spawn(runtime_, signIn(std::move(*token)));
    }
}

async::Task<> AppModel::startRequestedVoice() {
    const std::weak_ptr<const bool> alive = alive_;
    try {
        if (!dek->has_value()) {
            armVoiceVevu.set(true);  // the unlock records
        } else {
            co_await startRecording();
        }
    } catch (...) {  // a cancellation may come once the model is gone
        if (!alive.expired()) wantsImmediateVoice.set(false);
        throw;
    }
    wantsImmediateVoice.set(false);
}

void AppModel::openNoteLink(std::string id) {
    if (!signedIn.get()) return;
    if (!dek->has_value()) {
        pendingNoteLink.set(std::move(id));  // the unlock opens it
        return;
    }
    (void)async::spawn(runtime_, openNote(std::move(id)));
}

async::Task<> AppModel::openNote(std::string id) {
    auto held = [this, &id] {
        const std::vector<Note>& all = notes.get();
        return std::any_of(all.begin(), all.end(), [&id](const Note& note) { return note.id == id; });
    };
    if (!held() && !accountSwitch->has_value()) {
        // A note written on another computer may not have arrived yet.
        const std::uint64_t generation = accountGeneration_;
        std::function<async::Task<bool>()> sync = [this] { return syncVaultNow(true); };
        (void)co_await serialVaultWrite(std::move(sync));
        // Another account's catalog has nothing to say about this link.
        if (accountGeneration_ != generation) co_return;
        // A whole snapshot the sync adopted is not opened by the sync
        // itself: open it before deciding the note is missing.
        if (dek->has_value() && !held()) loadCatalog();
    }
    if (!dek->has_value()) co_return;
    if (held()) {
        if (windows_) windows_->showMain();
        setWindowNoteId(id);
        co_return;
    }
    co_await showMissingNoteAlert(std::move(id));
}

}  // namespace vevu
