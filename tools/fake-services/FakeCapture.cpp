/*
 * Keeps a bounded log of requests in memory and renders it as JSON on demand. `record` numbers a
 * request and puts a copy at the back of a deque; `list` walks the deque and builds its answer
 * from those copies. One mutex guards the log, the counter and the on/off flag.
 */
#include "FakeCapture.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::fake {

namespace {

JSONValue headersJSON(const FakeHeaders& headers) {
    JSONArray list;
    list.reserve(headers.size());
    for (const auto& [name, value] : headers) list.emplace_back(JSONArray{JSONValue(name), JSONValue(value)});
    return JSONValue(std::move(list));
}

JSONValue entryJSON(const FakeRequest& request, std::uint64_t switchId) {
    JSONObjectBuilder out;
    out.add("sequence", static_cast<std::int64_t>(request.sequence))
        .add("connection", static_cast<std::int64_t>(request.connection))
        .add("method", request.method)
        .add("path", request.path)
        .addIfPresent("query", request.query)
        .add("headers", headersJSON(request.headers));
    // JSON strings hold text, so other bytes go out as Base64 under a key of their own.
    if (text::isValidUtf8(request.body)) {
        out.add("body", request.body);
    } else {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(request.body.data());
        out.add("bodyBase64", crypto::base64::encode({bytes, request.body.size()}));
    }
    if (switchId != 0) out.add("switch", static_cast<std::int64_t>(switchId));
    return out.build();
}

}  // namespace

void FakeCapture::record(FakeRequest& request, std::uint64_t switchId) {
    std::lock_guard lock(mutex_);
    // Numbering and pushing share one lock, so the deque stays in sequence order.
    request.sequence = nextSequence_++;
    if (!enabled_) return;
    entries_.push_back({request, switchId});
    if (entries_.size() > kCapacity) entries_.pop_front();
}

JSONValue FakeCapture::list(std::uint64_t after) const {
    std::lock_guard lock(mutex_);
    JSONArray requests;
    for (const Entry& entry : entries_) {
        if (entry.request.sequence > after) requests.push_back(entryJSON(entry.request, entry.switchId));
    }
    return JSONObjectBuilder().add("requests", JSONValue(std::move(requests))).build();
}

void FakeCapture::clear() {
    std::lock_guard lock(mutex_);
    // The counter runs on: after clearing at sequence 7 the next request is 8, so an `after` value
    // held by a reader still works.
    entries_.clear();
}

void FakeCapture::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

}  // namespace vevu::fake
