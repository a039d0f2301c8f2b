// The model's side of the loopback interface: the answer to each request of
// a local tool, the catalog it offers completions from, the decision about
// each posted capture, and the pair link.
#include <exception>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "engine/CaptureError.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalCatalog.hpp"
#include "inlets/LocalExchange.hpp"
#include "inlets/LocalListener.hpp"
#include "inlets/LocalPairing.hpp"
#include "inlets/LocalRouter.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {
namespace {

// The loopback receipt's wording, without the composer's full stop.
constexpr std::string_view receiptNothingToVevuText = "Nothing to vevu";

LocalCaptureReceipt queuedReceipt(std::string id) {
    return LocalCaptureReceipt{std::move(id), LocalCaptureStatus::queued, {}, {}};
}

// A queue whose answers carry no token never authorises anyone.
const std::string& listenerToken(const ListenerQueue* queue) {
    static const std::string none;
    return queue ? queue->token() : none;
}

}  // namespace

async::Task<std::string> AppModel::handleLocalRequest(LocalHttpRequest request) {
    const LocalRoute route = LocalRouter::route(request, listenerToken(listenerQueue.get()));
    if (const std::optional<LocalAnswer> refusal = LocalExchange::routeResponse(route)) co_return refusal->bytes();
    if (route.kind == LocalRoute::Kind::catalog) {
        if (!dek->has_value()) co_return LocalExchange::catalogResponse(false, std::nullopt).bytes();
        co_return localCatalogAnswer();
    }
    std::function<async::Task<LocalCaptureReceipt>()> receive = [this, id = route.id, text = route.text] {
        return receiveListenerCapture(id, text);
    };
    const LocalCaptureReceipt receipt = co_await serialVaultWrite(std::move(receive));
    // A capture is answered only once the queue that keeps it is on disk.
    co_await listenerQueueWritten();
    co_return LocalExchange::captureResponse(receipt).bytes();
}

std::string AppModel::localCatalogAnswer() {
    if (!localCatalogWatched_) {
        localCatalogWatched_ = true;
        // Everything the catalog is made of: the default brain's setting and
        // the calendar events are in the snapshot.
        const auto stale = [this](const auto&...) { localCatalogAnswer_.forget(); };
        (void)brains.observe(stale);
        (void)tags.observe(stale);
        (void)mentionPeople.observe(stale);
        (void)remoteSnapshot.observe(stale);
        (void)dek.observe(stale);
    }
    const double now = runtime_.clock().nowMillis();
    const time::Calendar calendar = time::Calendar::current();
    return localCatalogAnswer_.answer(
        now, calendar, [&] { return LocalExchange::catalogResponse(true, localCatalogJSON(now, calendar)).bytes(); });
}

JSONValue AppModel::localCatalogJSON() const {
    return localCatalogJSON(runtime_.clock().nowMillis(), time::Calendar::current());
}

JSONValue AppModel::localCatalogJSON(double now, const time::Calendar& calendar) const {
    const std::optional<crypto::SymmetricKey>& key = dek.get();
    if (!key) return JSONValue(JSONObject());
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    std::optional<std::string> defaultBrainId = snapshot.settings.defaultBrainId;
    if (!defaultBrainId) defaultBrainId = snapshot.settings.inboxBrainId;
    std::unordered_set<std::string> deletedEventIds;
    for (const Tombstone& deleted : snapshot.deletedCalendarEvents) deletedEventIds.insert(deleted.id);
    return LocalCatalog::make(brains.get(), tags.get(), mentionPeople.get(), defaultBrainId, snapshot.calendarEvents,
                              deletedEventIds, *key, now, calendar)
        .toJSON();
}

async::Task<LocalCaptureReceipt> AppModel::receiveListenerCapture(std::string id, std::string text) {
    const std::string trimmedId = text::trimSpacesAndLineEnds(id);
    if (!listenerQueue) co_return queuedReceipt(trimmedId);
    ListenerQueue& queue = *listenerQueue;
    queue.reload();
    const double now = runtime_.clock().nowMillis();

    // Filed before, here or on another computer.
    if (!trimmedId.empty()) {
        if (const std::optional<std::string> noteId = sealedNoteOf(trimmedId)) {
            queue.save(LocalCaptureQueue::markFiled(trimmedId, *noteId, text, queue.captures(), now));
            co_return LocalCaptureReceipt{trimmedId, LocalCaptureStatus::filed, noteId, {}};
        }
    }

    std::optional<std::string> accountId;
    if (const auto& signedInAccount = account.get()) accountId = signedInAccount->id;
    LocalCaptureDecision decision =
        LocalCaptureQueue::receive(id, text, dek->has_value(), queue.captures(), now, accountId);
    queue.save(std::move(decision.queue));
    // A capture on its way to the ingest service waits for the outcome.
    if (!decision.shouldFile || listenerPostsInFlight_.contains(trimmedId)) co_return decision.receipt;

    // What is filed is the entry as first received (its text and time), not
    // a repeat's.
    std::string filedText = text;
    std::optional<double> createdAt;
    for (const LocalCapture& entry : queue.captures()) {
        if (entry.id != trimmedId) continue;
        filedText = entry.text;
        createdAt = entry.createdAt;
        break;
    }
    co_return co_await fileReceivedCapture(trimmedId, std::move(filedText), createdAt, now);
}

void AppModel::copyPairLink() {
    if (clipboard) clipboard->putSecretText(LocalPairing::url(listenerToken(listenerQueue.get()), LocalListener::port));
    notice.set(std::string(pairLinkCopiedText));
}

std::optional<std::string> AppModel::sealedNoteOf(std::string_view captureId) const {
    for (const StoredNote& note : remoteSnapshot->notes) {
        if (note.externalId && *note.externalId == captureId) return note.id;
    }
    return std::nullopt;
}

async::Task<LocalCaptureReceipt> AppModel::fileReceivedCapture(std::string id, std::string text,
                                                               std::optional<double> createdAt, double now) {
    IncomingCapture capture{.text = text, .externalId = id, .createdAt = createdAt, .reminderChannel = "push"};
    std::string noteId;
    try {
        noteId = co_await fileCapture(std::move(capture));
    } catch (const CaptureError& error) {
        if (error.errorCase() != CaptureError::Case::empty) co_return queuedReceipt(std::move(id));
        listenerQueue->remove(id);
        co_return LocalCaptureReceipt{
            std::move(id), LocalCaptureStatus::rejected, {}, std::string(receiptNothingToVevuText)};
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception&) {  // it waits for the next drain or hand-off
        co_return queuedReceipt(std::move(id));
    }
    listenerQueue->save(LocalCaptureQueue::markFiled(id, noteId, text, listenerQueue->captures(), now));
    co_return LocalCaptureReceipt{std::move(id), LocalCaptureStatus::filed, std::move(noteId), {}};
}

}  // namespace vevu
