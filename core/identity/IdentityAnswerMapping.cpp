// How the identity client reads an answer: statuses and refusal bodies to
// IdentityClientError, and the waits of rate limits.
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "identity/IdentityClient.hpp"

namespace vevu {

namespace {

constexpr std::string_view kOwnerMismatchCode = "vault_owner_mismatch";
constexpr std::string_view kVaultExistsCode = "vault_exists";

// Once a first non-blank is found, a last one exists too, so the length cannot underflow: " 30 "
// has them at 1 and 2 and gives "30".
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A "Retry-After" value as a decimal number of seconds: the whole value,
// blanks around it aside, is an optional sign, digits with an optional
// fraction and an optional exponent. The date form and any other text give
// nothing. A value too large for a double is infinite, one too small 0.
std::optional<double> decimalSeconds(std::string_view text) {
    text = trimBlanks(text);
    // std::from_chars does not accept a leading plus sign, so one is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    // Besides dates, this keeps out "inf" and "nan", which std::from_chars would read as numbers.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    if (text.front() == '+' || text.front() == 'e' || text.front() == 'E') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number followed by more text is refused: "1-2" would otherwise count as 1.
    if (end != text.data() + text.size()) return std::nullopt;
    // On a range error std::from_chars leaves value untouched, so the result is worked out from
    // the text: "1e999" becomes infinity and "1e-999" becomes 0.
    if (error == std::errc::result_out_of_range) {
        const auto exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && text.substr(exponent + 1).starts_with('-');
        if (tiny) return 0.0;
        return text.front() == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

// The wait comes from the header, else from the body, else is 60 seconds for a 429. A 503 with no
// wait gives nothing here, and mapAnswer then reports it as an ordinary server error.
std::optional<IdentityClientError> IdentityClient::rateLimitError(int status, const http::HttpResponse& response,
                                                                  std::string_view data) {
    if (status != 429 && status != 503) return std::nullopt;
    const auto body = readBody<RateLimitBody>(data);
    std::optional<double> wait;
    if (const auto header = response.header("Retry-After")) wait = decimalSeconds(*header);
    if (!wait && body) wait = body->retryAfterSeconds;
    if (!wait && status == 429) wait = 60;
    if (!wait) return std::nullopt;
    // A wait is never negative or NaN from here on: "-5" becomes 0. Infinity passes through, so
    // callers must be able to take it.
    const double retryAfter = std::isnan(*wait) || *wait < 0 ? 0 : *wait;

    std::string message;
    if (body && body->error) {
        message = *body->error;
    } else {
        message = status == 429 ? "Too many requests. Try again in a minute." : "Vevu is busy. Try again in a moment.";
    }
    return IdentityClientError::rateLimited(retryAfter, std::move(message));
}

// Gives back the body of an answer that counts as a success, and throws for the rest. The order
// matters: 409 and 401 are settled first, then rate limits, then 413, and the last line takes what
// remains from 400 up.
std::string IdentityClient::mapAnswer(http::HttpResponse&& response, bool acceptsConflict) {
    const int status = response.status;
    std::string& body = response.body;
    if (status == 409) {
        if (const auto refusal = readBody<Refusal>(body)) {
            // The two named refusals are tested before acceptsConflict, so they throw even for a
            // caller that wants to read conflict bodies itself.
            if (refusal->code == kOwnerMismatchCode) {
                throw IdentityClientError::server(
                    refusal->error.value_or("This device's vault belongs to another account."));
            }
            if (refusal->code == kVaultExistsCode) throw IdentityClientError::vaultExists();
        }
        if (acceptsConflict) return std::move(body);
        throw IdentityClientError::conflict();
    }
    if (status == 401) throw IdentityClientError::unauthorized();
    if (auto limit = rateLimitError(status, response, body)) throw std::move(*limit);
    if (status == 413) {
        const auto refusal = readBody<TooLargeRefusal>(body);
        // The code alone is not enough: without ids there is no attachment to name, so such an
        // answer is reported as too large instead.
        if (refusal && refusal->code == blobMissingCode && refusal->ids && !refusal->ids->empty()) {
            throw IdentityClientError::blobMissing(*refusal->ids,
                                                   refusal->error.value_or("A file has not uploaded yet."));
        }
        throw IdentityClientError::tooLarge(errorTextOf(body).value_or("That is too large to send."));
    }
    // Statuses from 300 to 399 also land here, and their body is returned like that of a success.
    if (status < 400) return std::move(body);
    throw IdentityClientError::server(errorTextOf(body).value_or("Request failed."));
}

}  // namespace vevu
