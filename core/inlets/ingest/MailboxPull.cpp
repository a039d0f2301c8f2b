/*
 * Works through the waiting messages one by one, carrying a single Pass that gathers the ids to
 * acknowledge and the attempt counts. Each item runs through cheap local tests first, then the
 * claim, then the filing. Acknowledgement goes out as one batch after the loop, and the table is
 * saved after that.
 */
#include "inlets/ingest/MailboxPull.hpp"

#include <exception>
#include <set>

#include "inlets/ingest/MailboxAttempts.hpp"

namespace vevu::MailboxPull {
namespace {

NoteSource sourceOf(const MailboxItem& item) {
    // An absent channel equals neither text, so it falls through to api, as does "Email" with a
    // capital.
    if (item.channel == "email") return NoteSource::email;
    if (item.channel == "sms") return NoteSource::sms;
    return NoteSource::api;
}

CaptureRequest captureOf(const MailboxItem& item, const std::string& key, const std::string& defaultBrainId) {
    CaptureRequest request;
    // Needs item.text present; handle returns early for items without it.
    request.raw = *item.text;
    request.defaultBrainId = defaultBrainId;
    request.source = sourceOf(item);
    request.externalId = key;
    request.createdAt = item.createdAt();
    return request;
}

// A claim that throws counts as refused: another device may hold the item,
// or the service is away; either way the next pull tries again.
bool claimed(MailboxServer& server, const std::string& id) {
    try {
        return server.claim(id);
    } catch (const std::exception&) {
        return false;
    }
}

// What one pull does to the table and the acknowledgement list.
struct Pass {
    MailboxAttempts attempts;
    std::vector<std::string> acknowledged;
    bool gaveUp = false;
};

void handle(const MailboxItem& item, MailboxServer& server, const std::string& defaultBrainId, const Handlers& handlers,
            Pass& pass) {
    if (!item.text || item.text->empty()) {
        pass.acknowledged.push_back(item.id);
        return;
    }
    // With id "a7" and messageId "client:42" the key is "42". Both are looked up, since the vault
    // may hold the capture under either.
    const std::string key = item.clientId().value_or(item.id);
    if (handlers.isSealed(item.id) || (key != item.id && handlers.isSealed(key))) {
        pass.acknowledged.push_back(item.id);
        return;
    }
    // Asked before the claim, so an item given up on here is not claimed by this device.
    if (!pass.attempts.shouldTry(item.id)) return;
    if (!claimed(server, item.id)) return;
    if (handlers.seal(captureOf(item, key, defaultBrainId))) {
        pass.acknowledged.push_back(item.id);
        pass.attempts.sealed(item.id);
    } else if (pass.attempts.failed(item.id)) {
        pass.gaveUp = true;
    }
}

}  // namespace

std::vector<std::string> run(MailboxServer& server, const std::string& defaultBrainId, SettingsStore& settings,
                             std::string_view device, const Handlers& handlers) {
    const std::vector<MailboxItem> items = server.pending();

    Pass pass{MailboxAttempts::load(settings), {}, false};
    std::set<std::string> waiting;
    for (const MailboxItem& item : items) waiting.insert(item.id);
    pass.attempts.keepOnly(waiting);

    for (const MailboxItem& item : items) handle(item, server, defaultBrainId, handlers, pass);

    // The exception is held back so that the failures counted in this pull are still saved and the
    // notice still goes out.
    std::exception_ptr ackFailure;
    try {
        server.ack(pass.acknowledged);
    } catch (...) {
        ackFailure = std::current_exception();
    }
    pass.attempts.save(settings);
    if (pass.gaveUp) handlers.gaveUp(MailboxAttempts::notice(pass.attempts.stuck(), device));
    if (ackFailure) std::rethrow_exception(ackFailure);
    // A member of a local is not moved implicitly on return, so without std::move the list would
    // be copied.
    return std::move(pass.acknowledged);
}

}  // namespace vevu::MailboxPull
