// The capture widget's hand-off to the app.
//
// Links: "vevu://voice" starts a voice capture; "vevu://capture?text=..."
// carries a text for the composer. Any program can open a link, so a
// capture link's text is outside input: it only ever joins the composer's
// draft (draft()), for the user to read and file, and is never filed on its
// own.
//
// A text captured in the widget itself is posted to the app's loopback
// interface when the listener can be reached (request()), or added to the
// listener's state for the app to file later (enqueue()); plan() decides.
// The request carries the listener's bearer token, a secret: nothing here
// logs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inlets/ListenerState.hpp"
#include "inlets/widget/WidgetCapturePlan.hpp"
#include "platform/http/HttpMessage.hpp"

namespace vevu::WidgetCapture {

[[nodiscard]] std::string voiceURL();    // "vevu://voice"
[[nodiscard]] std::string captureURL();  // "vevu://capture"

// Links of the app's scheme with the host "voice" or "capture", letter case
// ignored.
[[nodiscard]] bool isVoice(std::string_view link);
[[nodiscard]] bool isCapture(std::string_view link);

// The text of a capture link: the first query item named exactly "text",
// percent-decoded ("+" stays "+"), trimmed of spaces and line ends. None for
// another link, when that item is missing or has no value, when its value
// does not decode to UTF-8 text, or when nothing is left after trimming.
[[nodiscard]] std::optional<std::string> captureText(std::string_view link);

// The composer's draft with the new text added: the new text alone when the
// draft is blank, else the draft, a line feed and the new text.
[[nodiscard]] std::string draft(std::string_view adding, std::string_view to);

// ignore when the text or the id is blank; otherwise post when the listener
// can be reached and enqueue when not, with the id as given and the text
// trimmed.
[[nodiscard]] WidgetCapturePlan plan(std::string_view text, bool listenerReachable, std::string_view id);

// The POST of the capture to the loopback interface on the given port:
// "http://127.0.0.1:<port>/capture" with a 60-second time-out, a JSON body
// {"id", "text"} (the id as given, the text trimmed) and the bearer token.
// None when the trimmed text or the token is empty. The answer is the
// listener's capture receipt.
[[nodiscard]] std::optional<http::HttpRequest> request(std::string_view id, std::string_view text,
                                                       std::string_view token, std::uint16_t port);

// The listener state with the capture admitted as a locked listener admits
// it (queued for later, or the stored state of an id already there). None
// without a state, with an empty token, or when the capture is refused.
[[nodiscard]] std::optional<ListenerState> enqueue(std::string_view id, std::string_view text,
                                                   const std::optional<ListenerState>& into, double now);

}  // namespace vevu::WidgetCapture
