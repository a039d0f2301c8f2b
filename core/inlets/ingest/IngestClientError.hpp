// The one error of the ingest service client. Only `server` carries a text:
// the service's own "error", or "Ingest failed.". The other cases are known by
// their kind; what() is a fixed diagnostic that never holds a token, a
// message text or anything else the service sent.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vevu {

class IngestClientError : public std::runtime_error {
public:
    enum class Kind {
        server,        // a status of 400 or more but 401 and 404; carries its message
        unauthorized,  // no credentials (nothing sent), or a 401
        notFound,      // a 404
        transport,     // no request URL can be made from the origin and the path
        invalidTime,   // a nudge time that is not finite or not a 64-bit integer once cut (nothing sent)
    };

    static constexpr std::string_view defaultServerMessage = "Ingest failed.";

    [[nodiscard]] static IngestClientError server(std::string message);
    [[nodiscard]] static IngestClientError unauthorized();
    [[nodiscard]] static IngestClientError notFound();
    [[nodiscard]] static IngestClientError transport();
    [[nodiscard]] static IngestClientError invalidTime();

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The message of `server`; empty for the other cases.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

    // Same case, and for `server` the same message byte for byte.
    friend bool operator==(const IngestClientError& a, const IngestClientError& b) noexcept {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }

private:
    IngestClientError(Kind kind, const char* diagnostic, std::string message = {});

    Kind kind_;
    std::string message_;
};

}  // namespace vevu
