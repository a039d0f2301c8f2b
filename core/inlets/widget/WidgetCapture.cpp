/*
 * Builds and recognises the widget's links, and prepares the hand-off of a text typed in the
 * widget. For such a text, plan() picks the route, and the caller then carries it out with
 * request() or enqueue(). Nothing here sends or stores anything: each function returns a value for
 * the caller to use.
 */
#include "inlets/widget/WidgetCapture.hpp"

#include <utility>

#include "inlets/AppLink.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalListener.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Trim.hpp"
#include "platform/url/QueryItems.hpp"
#include "platform/url/Url.hpp"

namespace vevu::WidgetCapture {
namespace {

// Used both to build the links and to recognise them, so the two cannot drift apart.
constexpr std::string_view kVoiceHost = "voice";
constexpr std::string_view kCaptureHost = "capture";
constexpr std::string_view kTextItem = "text";
constexpr double kRequestTimeoutSeconds = 60;

bool isBlank(std::string_view text) { return text::isBlank(text, text::TrimSet::spacesAndLineEnds); }

}  // namespace

std::string voiceURL() { return std::string(AppLink::scheme) + "://" + std::string(kVoiceHost); }

std::string captureURL() { return std::string(AppLink::scheme) + "://" + std::string(kCaptureHost); }

bool isVoice(std::string_view link) { return AppLink::hasHost(link, kVoiceHost); }

bool isCapture(std::string_view link) { return AppLink::hasHost(link, kCaptureHost); }

std::optional<std::string> captureText(std::string_view link) {
    if (!isCapture(link)) return std::nullopt;
    const auto parsed = url::Url::parse(link);
    if (!parsed || !parsed->query()) return std::nullopt;
    for (const url::QueryItem& item : url::queryItems(*parsed->query())) {
        // The comparison is exact, so an item named "Text" is passed over.
        if (item.name != kTextItem) continue;
        // The first item of that name decides, even one without a value.
        if (!item.value) return std::nullopt;
        std::string trimmed = text::trimSpacesAndLineEnds(*item.value);
        if (trimmed.empty()) return std::nullopt;
        return trimmed;
    }
    return std::nullopt;
}

std::string draft(std::string_view adding, std::string_view to) {
    // A draft of only spaces and line ends is replaced, not kept in front. Any other draft is left
    // untrimmed, so one that ends in a line feed gets a blank line before the new text.
    if (isBlank(to)) return std::string(adding);
    std::string joined(to);
    joined += '\n';
    joined += adding;
    return joined;
}

WidgetCapturePlan plan(std::string_view text, bool listenerReachable, std::string_view id) {
    std::string trimmed = text::trimSpacesAndLineEnds(text);
    // The id is only tested for being blank and is passed on untrimmed, so that it stays the same
    // on either route.
    if (trimmed.empty() || isBlank(id)) return WidgetCapturePlan::ignore();
    return listenerReachable ? WidgetCapturePlan::post(std::string(id), std::move(trimmed))
                             : WidgetCapturePlan::enqueue(std::string(id), std::move(trimmed));
}

std::optional<http::HttpRequest> request(std::string_view id, std::string_view text, std::string_view token,
                                         std::uint16_t port) {
    // Trimmed again because callers can come here without plan(); a text that plan() has trimmed
    // is not changed by it.
    const std::string trimmed = text::trimSpacesAndLineEnds(text);
    if (trimmed.empty() || token.empty()) return std::nullopt;
    http::HttpRequest request;
    request.method = "POST";
    request.url = "http://" + std::string(LocalListener::host) + ":" + std::to_string(port) + "/capture";
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + std::string(token)}};
    // Built as a JSON value rather than by joining strings, so quotes and line feeds in the text
    // are escaped.
    request.body = toJSONText(JSONValue(JSONObject{{"id", std::string(id)}, {"text", trimmed}}));
    request.timeoutSeconds = kRequestTimeoutSeconds;
    return request;
}

std::optional<ListenerState> enqueue(std::string_view id, std::string_view text,
                                     const std::optional<ListenerState>& into, double now) {
    if (!into || into->token.empty()) return std::nullopt;
    // The queue goes in as it stands and a new one comes back in the decision. The given state is
    // not modified, so the capture is lost unless the caller stores the returned state.
    LocalCaptureDecision decision =
        LocalCaptureQueue::receive(id, text, /*unlocked=*/false, into->queue, now, std::nullopt);
    // None tells the caller to leave its stored state as it is.
    if (decision.receipt.status == LocalCaptureStatus::rejected) return std::nullopt;
    return ListenerState{into->token, std::move(decision.queue)};
}

}  // namespace vevu::WidgetCapture
