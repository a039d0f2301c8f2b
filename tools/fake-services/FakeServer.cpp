/*
 * Connects libmicrohttpd's callbacks to the fake service's routers. An Exchange is created when
 * the request target is known, gathers the body over repeated onRequest calls, and is freed when
 * the request ends. Once the body is complete, onRequest builds a FakeRequest and hands it to
 * FakeServer::answer, which may apply a switch and runs the route under the state lock. The answer
 * then becomes a library response: whole, in paced pieces, or cut at half. Connections run on
 * separate threads, so what they share is the connection counter and the service.
 */
#include "FakeServer.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

namespace vevu::fake {

namespace {

// 512 MiB, or 536870912 bytes; onRequest ends the connection when a body would grow past it.
constexpr std::size_t kLargestRequestBody = 512 * 1024 * 1024;
constexpr std::size_t kHeaderMemory = 256 * 1024;
// Clients keep idle connections for reuse; close them after this long.
constexpr unsigned int kIdleSeconds = 120;

// Atomic because connections may be announced while others are served. Counting starts at 1, which
// leaves 0 for a connection whose number cannot be read.
std::atomic<std::uint64_t> nextConnection{1};

void sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// One request while it arrives.
struct Exchange {
    std::string target;  // as sent: path and query, percent-encoded
    std::string body;
    bool headersSeen = false;
};

// What this returns becomes the initial *context of onRequest, so the exchange exists before the
// first call there. endRequest owns its deletion.
void* beginRequest(void*, const char* uri, MHD_Connection*) { return new Exchange{uri ? uri : "", {}, false}; }

void endRequest(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

// Numbers each TCP connection; requests read the number back.
void onConnection(void*, MHD_Connection*, void** socketContext, MHD_ConnectionNotificationCode code) {
    // The context slot holds the number itself, not a pointer to it, so there is nothing to free
    // when the connection closes.
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *socketContext = reinterpret_cast<void*>(static_cast<std::uintptr_t>(nextConnection++));
    }
}

std::uint64_t connectionNumber(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info->socket_context)) : 0;
}

// Called once per header line, so repeated names stay separate entries. MHD_YES asks for the next
// one; MHD_NO would end the walk early.
MHD_Result keepHeader(void* headers, MHD_ValueKind, const char* key, std::size_t keySize, const char* value,
                      std::size_t valueSize) {
    static_cast<FakeHeaders*>(headers)->emplace_back(std::string(key, keySize),
                                                     value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
}

FakeRequest readRequest(MHD_Connection* connection, const char* method, Exchange& exchange) {
    FakeRequest request;
    request.connection = connectionNumber(connection);
    request.method = method;
    // Without a "?" the position is npos, and substr then takes the whole target as the path. Only
    // the first "?" splits; later ones stay in the query.
    const std::size_t question = exchange.target.find('?');
    request.path = exchange.target.substr(0, question);
    if (question != std::string::npos) request.query = exchange.target.substr(question + 1);
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &keepHeader, &request.headers);
    // Moved, as a body can be large; the exchange's own body must not be read after this.
    request.body = std::move(exchange.body);
    return request;
}

// A body handed out piece by piece, with a pause before each piece but the
// first; the library calls `read` on the connection's own thread.
struct PiecewiseBody {
    std::string body;
    std::size_t pieceSize;
    double pauseSeconds;
    std::size_t piecesSent = 0;

    // The library may ask for less than a piece at a time, so the piece is worked out from the
    // position. With pieceSize 4 and 10 bytes, position 4 is piece 1: piecesSent is 1, so it
    // pauses and then becomes 2. A further call at position 6 is still piece 1 and goes on without
    // a pause.
    static ssize_t read(void* self, std::uint64_t position, char* buffer, std::size_t room) {
        auto& piecewise = *static_cast<PiecewiseBody*>(self);
        const auto at = static_cast<std::size_t>(position);
        if (at >= piecewise.body.size()) return MHD_CONTENT_READER_END_OF_STREAM;
        const std::size_t piece = at / piecewise.pieceSize;
        if (piece > 0 && piece == piecewise.piecesSent) sleepFor(piecewise.pauseSeconds);
        piecewise.piecesSent = piece + 1;
        // The last piece may be short: of 10 bytes in pieces of 4, piece 2 ends at 10, not 12.
        const std::size_t pieceEnd = std::min(piecewise.body.size(), (piece + 1) * piecewise.pieceSize);
        const std::size_t count = std::min(room, pieceEnd - at);
        std::copy_n(piecewise.body.data() + at, count, buffer);
        return static_cast<ssize_t>(count);
    }
    static void release(void* self) { delete static_cast<PiecewiseBody*>(self); }
};

// A body of which only the first half goes out: the reader then ends the
// answer with an error, and the library closes the connection short of the
// length it announced.
struct HalfBody {
    std::string body;

    static ssize_t read(void* self, std::uint64_t position, char* buffer, std::size_t room) {
        const std::string& body = static_cast<HalfBody*>(self)->body;
        // Rounds down: 5 bytes send 2, and a body of one byte sends none before the error.
        const std::size_t half = body.size() / 2;
        const auto at = static_cast<std::size_t>(position);
        if (at >= half) return MHD_CONTENT_READER_END_WITH_ERROR;
        const std::size_t count = std::min(room, half - at);
        std::copy_n(body.data() + at, count, buffer);
        return static_cast<ssize_t>(count);
    }
    static void release(void* self) { delete static_cast<HalfBody*>(self); }
};

MHD_Response* makeResponse(const FakeResponse& response) {
    if (response.cutHalfway) {
        auto* body = new HalfBody{response.body};
        MHD_Response* out =
            MHD_create_response_from_callback(body->body.size(), 4096, &HalfBody::read, body, &HalfBody::release);
        // Without a response nothing will call the release function, so the body is freed here.
        if (!out) delete body;
        return out;
    }
    // Also keeps a piece count of zero away from the division below.
    if (response.pieces <= 1 || response.body.size() < 2) {
        return MHD_create_response_from_buffer(response.body.size(), const_cast<char*>(response.body.data()),
                                               MHD_RESPMEM_MUST_COPY);
    }
    // Rounded up so that the pieces cover the body: 10 bytes in 3 pieces gives 4, sent as 4, 4 and
    // 2. Rounding can give fewer pieces than asked: 5 bytes in 4 pieces gives 2, 2 and 1.
    const std::size_t pieceSize = (response.body.size() + response.pieces - 1) / response.pieces;
    auto* body = new PiecewiseBody{response.body, pieceSize, response.pauseSeconds};
    MHD_Response* out = MHD_create_response_from_callback(body->body.size(), pieceSize, &PiecewiseBody::read, body,
                                                          &PiecewiseBody::release);
    if (!out) delete body;
    return out;
}

MHD_Result sendResponse(MHD_Connection* connection, const FakeResponse& response) {
    MHD_Response* out = makeResponse(response);
    if (!out) return MHD_NO;
    for (const auto& [name, value] : response.headers) {
        // Skipped here because contentType supplies this header below; otherwise it could go out
        // twice.
        if (name != "Content-Type") MHD_add_response_header(out, name.c_str(), value.c_str());
    }
    MHD_add_response_header(out, "Content-Type", response.contentType.c_str());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(response.status), out);
    // Gives up only this function's reference; a queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(out);
    return queued;
}

// The library calls this several times per request: once after the headers, once for each chunk of
// body, and a last time with no data, when the answer is due.
MHD_Result onRequest(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                     const char* uploadData, std::size_t* uploadSize, void** context) {
    auto& exchange = *static_cast<Exchange*>(*context);
    if (!exchange.headersSeen) {
        exchange.headersSeen = true;  // the body, if any, follows in later calls
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // Subtracting keeps the test from overflowing, and the stored body never exceeds the
        // limit, so the difference cannot wrap.
        if (*uploadSize > kLargestRequestBody - exchange.body.size()) return MHD_NO;
        // Setting the size to zero afterwards tells the library that the whole chunk was taken.
        exchange.body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    FakeRequest request = readRequest(connection, method, exchange);
    const auto response = static_cast<FakeServer*>(self)->answer(request);
    // No answer: the library closes the connection without one.
    return response ? sendResponse(connection, *response) : MHD_NO;
}

}  // namespace

FakeServer::~FakeServer() {
    // Stopping waits for the library's threads, which use this object through the pointer given at
    // start.
    if (daemon_) MHD_stop_daemon(daemon_);
}

std::optional<int> FakeServer::start(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port argument is 0 because the socket address option carries the port. The options are
    // variadic: each value must have exactly the type the library expects, and MHD_OPTION_END must
    // close the list.
    daemon_ = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL, 0, nullptr, nullptr, &onRequest,
        this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_URI_LOG_CALLBACK, &beginRequest, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &endRequest, nullptr, MHD_OPTION_NOTIFY_CONNECTION, &onConnection, nullptr,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kHeaderMemory, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds, MHD_OPTION_END);
    if (!daemon_) return std::nullopt;
    // Asks for the port actually bound, since a requested port of 0 leaves the choice to the
    // system.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    if (!info || info->port == 0) return std::nullopt;
    return static_cast<int>(info->port);
}

FakeResponse FakeServer::runRoute(const FakeRouter& router, FakeRequest& request) {
    // Held until the answer is ready, saving included, so routes run one at a time. The delays of
    // a switch are slept in answer, outside this lock.
    auto lock = service_.state.lock();
    FakeResponse response;
    try {
        response = router.dispatch(request, service_.state);
    } catch (const FakeAnswer& answer) {
        response = answer.response;
    } catch (const std::exception&) {
        response = FakeResponse::error(500, "The fake service failed.");
    }
    // What a route changed is on disk before its answer leaves.
    try {
        // Runs after early answers and failures too, because a handler may have changed state
        // before it threw. A failed save replaces the route's answer.
        service_.state.saveChanged();
    } catch (const std::exception&) {
        response = FakeResponse::error(500, "The fake service could not save its state.");
    }
    return response;
}

std::optional<FakeResponse> FakeServer::answer(FakeRequest& request) {
    if (request.path.starts_with(kControlPrefix)) return runRoute(service_.control, request);

    // Taken before recording, so that the captured request carries the id of the switch that acted
    // on it, or 0 for none.
    const std::optional<FakeSwitch> acting = service_.switches.take(request);
    service_.capture.record(request, acting ? acting->id : 0);
    if (!acting) return runRoute(service_.routes, request);

    sleepFor(acting->delaySeconds);
    // Dropped before the route runs, so the state stays as it was. A drop after it, below, loses
    // the answer although the change was made.
    if (acting->drop == FakeSwitch::Drop::before) return std::nullopt;
    // An answer set on the switch stands in for the route, whose handler then does not run.
    FakeResponse response = acting->answer ? *acting->answer : runRoute(service_.routes, request);
    sleepFor(acting->delayAfterSeconds);
    if (acting->drop == FakeSwitch::Drop::after) return std::nullopt;
    response.cutHalfway = acting->drop == FakeSwitch::Drop::midway;
    return response;
}

}  // namespace vevu::fake
