// The two ways out of the listener's queue: the drain files what waits into
// the vault once it is open; the hand-off sends it to the account's ingest
// service when this computer may not get to file it (after a sign-in,
// before a sign-out, at quit).
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/CurrentTask.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/runtime/WaitFor.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/ingest/IngestClient.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kHandOffLog("listener");
constexpr std::string_view kHandOffChannel = "api";

// Holds a capture in the in-flight set while its request is under way,
// however it ends.
class InFlight {
public:
    InFlight(std::set<std::string>& posts, std::string id) : posts_(posts), id_(std::move(id)) { posts_.insert(id_); }
    ~InFlight() { posts_.erase(id_); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::set<std::string>& posts_;
    std::string id_;
};

std::optional<std::string> signedInAccountId(const std::optional<VevuAccount>& account) {
    if (!account) return std::nullopt;
    return account->id;
}

}  // namespace

async::Task<> AppModel::drainListenerQueue() {
    if (!listenerQueue) co_return;
    listenerQueue->reload();
    if (!dek->has_value()) co_return;
    const std::optional<std::string> accountId = signedInAccountId(account.get());
    const std::uint64_t generation = accountGeneration_;
    for (const LocalCapture& capture : LocalCaptureQueue::pendingFile(listenerQueue->captures(), accountId)) {
        // The queue keeps the operation until its task ends.
        std::function<async::Task<>()> file = [this, generation, id = capture.id,
                                               text = capture.text]() -> async::Task<> {
            // After a sign-out or a reset the capture stays queued.
            if (accountGeneration_ != generation) co_return;
            (void)co_await receiveListenerCapture(id, text);
        };
        co_await serialVaultWrite(std::move(file));
        if (accountGeneration_ != generation) co_return;
    }
}

async::Task<> AppModel::listenerQueueWritten() {
    if (!listenerQueue) co_return;
    auto whenWritten = [queue = listenerQueue.get()](std::function<void()> done) {
        queue->whenWritten(std::move(done));
    };
    co_await async::reply<void>(whenWritten);
}

std::map<std::string, std::string> AppModel::sealedCaptures() const {
    std::map<std::string, std::string> sealed;
    for (const StoredNote& note : remoteSnapshot->notes) {
        if (note.externalId) sealed.emplace(*note.externalId, note.id);  // the first one wins
    }
    return sealed;
}

std::vector<LocalCapture> AppModel::handOffCandidates(const std::optional<std::string>& accountId) const {
    std::vector<LocalCapture> pending = LocalCaptureQueue::pendingIngest(listenerQueue->captures(), accountId);
    // The ingest service refuses these ids; they wait for the next unlock.
    std::erase_if(pending, [](const LocalCapture& capture) { return !IngestClient::isClientId(capture.id); });
    return pending;
}

bool AppModel::hasPendingListenerCaptures() const {
    const std::optional<VevuAccount>& holder = account.get();
    if (!listenerQueue || !holder || !holder->ingestToken || holder->ingestToken->empty()) return false;
    return !handOffCandidates(holder->id).empty();
}

async::Task<> AppModel::runListenerFlush(std::optional<double> maxWait,
                                         std::shared_ptr<const http::HttpTransport> transport) {
    if (!listenerQueue) co_return;
    if (const std::optional<async::TaskHandle<>> tail = vaultWriteTail.get()) {
        if (maxWait) {
            co_await async::waitFor(runtime_, *tail, *maxWait);
        } else {
            co_await *tail;  // the chain's tail never fails
        }
    }
    ListenerQueue& queue = *listenerQueue;
    queue.reload();
    queue.save(LocalCaptureQueue::markSealed(queue.captures(), sealedCaptures()));

    const std::optional<VevuAccount> starting = account.get();
    if (!starting) co_return;
    logRefusedCaptureIds(LocalCaptureQueue::pendingIngest(queue.captures(), starting->id));
    const std::vector<LocalCapture> pending = handOffCandidates(starting->id);
    if (pending.empty() || !starting->ingestToken || starting->ingestToken->empty()) co_return;
    const std::optional<IngestCredentials> credentials = IngestCredentials::make(
        crypto::SecretString(*starting->ingestToken), identity->endpoints().ingestOrigin.text());
    if (!credentials) co_return;

    const std::uint64_t generation = accountGeneration_;
    for (const LocalCapture& capture : pending) {
        if (co_await async::isCancelled()) co_return;
        // One account's captures never go out under another's token.
        if (accountGeneration_ != generation || signedInAccountId(account.get()) != starting->id) co_return;
        if (sealedNoteOf(capture.id)) continue;
        const std::vector<LocalCapture> current = handOffCandidates(starting->id);
        const bool stillPending = std::any_of(current.begin(), current.end(),
                                              [&](const LocalCapture& entry) { return entry.id == capture.id; });
        if (!stillPending) continue;
        const InFlight posting(listenerPostsInFlight_, capture.id);
        if (!co_await postToIngest(capture, *credentials, transport)) continue;  // stays pending
        queue.save(LocalCaptureQueue::markFlushed(capture.id, queue.captures()));
    }
}

void AppModel::logRefusedCaptureIds(const std::vector<LocalCapture>& pending) const {
    bool tooLong = false;
    bool badCharacter = false;
    for (const LocalCapture& capture : pending) {
        if (IngestClient::isClientId(capture.id)) continue;
        if (IngestClient::hasInvalidClientIdCharacter(capture.id)) {
            badCharacter = true;
        } else {
            tooLong = true;
        }
    }
    // Never the id or the text: one line per kind.
    if (tooLong) kHandOffLog.info("A capture id too long for the ingest service stays queued for the next unlock.");
    if (badCharacter) {
        kHandOffLog.info("A capture id the ingest service does not accept stays queued for the next unlock.");
    }
}

async::Task<bool> AppModel::postToIngest(const LocalCapture& capture, const IngestCredentials& credentials,
                                         std::shared_ptr<const http::HttpTransport> transport) {
    // The request's whole time is bounded on the model's clock; the client
    // itself bounds a time without progress.
    auto deadline = std::make_shared<std::stop_source>();
    Clock& clock = runtime_.clock();
    const auto bound =
        std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(handOffRequestSeconds));
    const Clock::WakeId wake = clock.wakeAt(clock.continuousNow() + bound, [deadline] { deadline->request_stop(); });
    auto post = [deadline, credentials = credentials.clone(), transport = std::move(transport),
                 userAgent = identity->userAgent(), text = capture.text, id = capture.id,
                 createdAt = capture.createdAt](std::stop_token stop) {
        const std::stop_callback cancelled(stop, [deadline] { deadline->request_stop(); });
        IngestClient client(credentials.clone(), transport, userAgent, std::nullopt,
                            {.timeoutSeconds = handOffRequestSeconds, .stop = deadline->get_token()});
        (void)client.postMessage(text, std::string(kHandOffChannel), id, createdAt);
    };
    bool sent = false;
    try {
        co_await async::offMain(post);
        sent = true;
    } catch (const async::TaskCancelled&) {
        clock.cancelWake(wake);
        throw;
    } catch (...) {  // a refusal, a time-out, no connection: the capture stays pending
    }
    clock.cancelWake(wake);
    co_return sent;
}

}  // namespace vevu
