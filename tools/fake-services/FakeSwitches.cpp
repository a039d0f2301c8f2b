/*
 * Reads switches that make the service delay, drop or answer chosen requests, and hands them out
 * as requests arrive. fromJSON checks a switch completely before add puts it in the list, so take
 * can rely on its ranges. take gives a request the first switch that matches and counts down its
 * skip and count. The list has a mutex of its own, held only while the list is read or changed.
 */
#include "FakeSwitches.hpp"

#include <cmath>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fake {

namespace {

constexpr double kLongestDelaySeconds = 600;
constexpr std::size_t kLargestBody = 512 * 1024 * 1024;

// Leaves by exception with a 400 answer. Being noreturn, it lets readDrop and fromJSON end on a
// call to it without returning a value.
[[noreturn]] void refuse(std::string_view why) { throw FakeAnswer{FakeResponse::error(400, why)}; }

double delay(const JSONObjectReader& in, std::string_view key) {
    const double seconds = in.optional<double>(key).value_or(0);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. A
    // missing key counts as 0.
    if (!(seconds >= 0 && seconds <= kLongestDelaySeconds)) refuse("A delay must be 0 to 600 seconds.");
    return seconds;
}

FakeSwitch::Drop readDrop(const JSONObjectReader& in) {
    const auto drop = in.optional<std::string>("drop");
    if (!drop) return FakeSwitch::Drop::none;
    if (*drop == "before") return FakeSwitch::Drop::before;
    if (*drop == "after") return FakeSwitch::Drop::after;
    if (*drop == "midway") return FakeSwitch::Drop::midway;
    refuse("\"drop\" is \"before\", \"after\" or \"midway\".");
}

std::optional<FakeResponse> readAnswer(const JSONObjectReader& in) {
    const auto status = in.optional<int>("status");
    if (!status) {
        // Without a status there is no answer to send, so these parts are refused rather than
        // silently ignored.
        if (in.hasValue("headers") || in.hasValue("body") || in.hasValue("json")) refuse("An answer needs a status.");
        return std::nullopt;
    }
    if (*status < 100 || *status > 599) refuse("A status is 100 to 599.");
    FakeResponse answer;
    answer.status = *status;
    for (const auto& [name, value] :
         in.optional<std::map<std::string, std::string>>("headers").value_or(std::map<std::string, std::string>())) {
        answer.headers.emplace_back(name, value);
    }
    std::string body;
    // When both are given, "body" wins over "json".
    if (const auto text = in.optional<std::string>("body")) {
        body = *text;
    } else if (const JSONValue* json = in.value("json")) {
        body = toJSONText(*json);
    }
    const std::int64_t repeat = in.optional<std::int64_t>("bodyRepeat").value_or(1);
    // Dividing the limit avoids a product that could overflow: a body of 1024 bytes may repeat
    // 536870912 / 1024 = 524288 times. The empty check prevents division by zero, and testing
    // repeat below 1 first keeps a negative number out of the unsigned cast.
    if (repeat < 1 || (!body.empty() && static_cast<std::uint64_t>(repeat) > kLargestBody / body.size())) {
        refuse("\"bodyRepeat\" is at least 1 and the body at most 512 MiB.");
    }
    answer.body.reserve(body.size() * static_cast<std::size_t>(repeat));
    for (std::int64_t i = 0; i < repeat; ++i) answer.body.append(body);
    // A type given among the headers also replaces the response's own contentType.
    if (const auto type = findHeader(answer.headers, "Content-Type")) answer.contentType = *type;
    const std::int64_t pieces = in.optional<std::int64_t>("bodyPieces").value_or(1);
    if (pieces < 1 || pieces > 1000) refuse("\"bodyPieces\" is 1 to 1000.");
    answer.pieces = static_cast<std::size_t>(pieces);
    answer.pauseSeconds = delay(in, "pieceDelaySeconds");
    return answer;
}

bool matches(const FakeSwitch& candidate, const FakeRequest& request) {
    if (candidate.method && *candidate.method != request.method) return false;
    // The query is part of the target, so a prefix can select on it. As it is only a prefix,
    // "/v1/shares?noteId=4" also matches noteId=42.
    const std::string target = request.query ? request.path + "?" + *request.query : request.path;
    return target.starts_with(candidate.pathPrefix);
}

std::string_view dropName(FakeSwitch::Drop drop) {
    switch (drop) {
        case FakeSwitch::Drop::before: return "before";
        case FakeSwitch::Drop::after: return "after";
        case FakeSwitch::Drop::midway: return "midway";
        case FakeSwitch::Drop::none: break;
    }
    return "";
}

}  // namespace

FakeSwitch FakeSwitch::fromJSON(const JSONValue& json) {
    try {
        const JSONObjectReader in(json);
        FakeSwitch read;
        read.method = in.optional<std::string>("method");
        read.pathPrefix = in.optional<std::string>("path").value_or("/");
        read.skip = in.optional<std::int64_t>("skip").value_or(0);
        read.count = in.optional<std::int64_t>("count").value_or(1);
        // take removes a switch when its count falls to exactly 0, so a count starting at 0 would
        // go negative and the switch would stay.
        if (read.skip < 0 || read.count < 1) refuse("\"skip\" is at least 0 and \"count\" at least 1.");
        read.delaySeconds = delay(in, "delaySeconds");
        read.delayAfterSeconds = delay(in, "delayAfterSeconds");
        read.drop = readDrop(in);
        read.answer = readAnswer(in);
        if (read.drop != Drop::none && read.answer) refuse("A switch drops the connection or answers, not both.");
        return read;
    } catch (const JSONDecodeError& error) {
        refuse("The switch does not read at " + error.pathText() + ".");
    }
}

JSONValue FakeSwitch::toJSON() const {
    JSONObjectBuilder out;
    out.add("id", static_cast<std::int64_t>(id))
        .addIfPresent("method", method)
        .add("path", pathPrefix)
        .add("skip", skip)
        .add("count", count)
        .add("delaySeconds", delaySeconds)
        .add("delayAfterSeconds", delayAfterSeconds);
    if (drop != Drop::none) out.add("drop", dropName(drop));
    if (answer) out.add("status", answer->status);
    return out.build();
}

std::uint64_t FakeSwitches::add(FakeSwitch added) {
    std::lock_guard lock(mutex_);
    // The list gives the id, replacing whatever the switch came with.
    added.id = nextId_++;
    switches_.push_back(std::move(added));
    return switches_.back().id;
}

std::optional<FakeSwitch> FakeSwitches::take(const FakeRequest& request) {
    std::lock_guard lock(mutex_);
    for (auto it = switches_.begin(); it != switches_.end(); ++it) {
        if (!matches(*it, request)) continue;
        // A switch that is still skipping uses up the request: later switches are not tried. With
        // skip 2 and count 1, the first two matching requests get nothing, the third gets the
        // switch, and then it is gone.
        if (it->skip > 0) {
            --it->skip;
            return std::nullopt;
        }
        // Copied before the erase, which would destroy it, and so that the caller can act on it
        // after the lock is released.
        FakeSwitch acting = *it;
        if (--it->count == 0) switches_.erase(it);
        return acting;
    }
    return std::nullopt;
}

JSONValue FakeSwitches::list() const {
    std::lock_guard lock(mutex_);
    JSONArray list;
    for (const FakeSwitch& each : switches_) list.push_back(each.toJSON());
    return JSONObjectBuilder().add("switches", JSONValue(std::move(list))).build();
}

void FakeSwitches::clear() {
    std::lock_guard lock(mutex_);
    // nextId_ is left alone, so ids given out before are not used again.
    switches_.clear();
}

}  // namespace vevu::fake
