// One HTTP request as the caller builds it and the answer it gets back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::http {

struct HttpHeader {
    std::string name;
    std::string value;

    bool operator==(const HttpHeader&) const = default;
};

// Headers in the order they were given or received; names keep their case.
using HttpHeaders = std::vector<HttpHeader>;

// The value of the first header with this name (compared without regard to
// ASCII case); absent when there is none.
[[nodiscard]] std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name);

// True when the names are equal ignoring ASCII case.
[[nodiscard]] bool sameHeaderName(std::string_view a, std::string_view b) noexcept;

struct HttpRequest {
    // An upper-case token: "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD".
    std::string method = "GET";
    // An absolute http or https URL; anything else is refused unsent.
    std::string url;
    // Sent exactly as given, and nothing else of the caller's kind: the
    // transport adds only what the protocol needs (Host, Content-Length).
    HttpHeaders headers;
    // Absent: no body. POST, PUT and PATCH send an empty body when absent.
    std::optional<std::string> body;
    // No progress for this long (connecting, sending or receiving) ends the
    // exchange; a long transfer that keeps moving is not cut off.
    double timeoutSeconds = 60;
    // An answer body beyond this many bytes ends the exchange unread.
    std::size_t maxAnswerBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
    int status = 0;
    // The headers of the final answer (after redirects).
    HttpHeaders headers;
    std::string body;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

}  // namespace vevu::http
