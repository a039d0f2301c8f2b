// What the nudge logic needs of the ingest service: a reminder sent by
// e-mail, text message or push at a given time, and its cancellation. The
// ingest client is one; any other server can stand in.
#pragma once

#include <optional>
#include <string>

namespace vevu {

class NudgeServer {
public:
    virtual ~NudgeServer() = default;

    // Registers a nudge of `text` to `to` over `channel` ("email", "sms",
    // "rcs", "push") at `at` (ms since 1970); gives the service's nudge id.
    // `ingestId`, when given, is the caller's own id for the nudge.
    [[nodiscard]] virtual std::string registerNudge(const std::string& text, double at, const std::string& channel,
                                                    const std::string& to,
                                                    const std::optional<std::string>& ingestId) = 0;
    // Cancels the nudge registered under the caller's id.
    virtual void cancelNudge(const std::string& ingestId) = 0;
};

}  // namespace vevu
