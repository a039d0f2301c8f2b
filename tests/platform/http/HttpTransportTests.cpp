/*
 * Runs the transport against real loopback sockets and checks what reaches the server and what the
 * caller gets back. In most tests a plan is queued on the fake service, a request is performed,
 * and then the answer, the kind of error thrown or the requests the fake recorded are compared.
 * The recorded requests add up over a test, so they are cleared wherever a later count or an empty
 * list matters. Where raw bytes or a false length are needed, a small one-exchange server stands
 * in for the fake.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpTransport.hpp"
#include "platform/log/Log.hpp"
#include "support/FakeServiceFixture.hpp"

namespace {

using namespace std::chrono_literals;
using vevu::fixtures::CapturedRequest;
using vevu::fixtures::FakeServiceProcess;
using vevu::fixtures::FakeSwitchPlan;
using vevu::http::HttpExchangeError;
using vevu::http::HttpRequest;
using vevu::http::HttpResponse;
using vevu::http::HttpTransport;
using Kind = HttpExchangeError::Kind;

class HttpTransportTest : public vevu::fixtures::FakeServiceTest {
protected:
    // Joins the path to the fake's origin untouched, so a query or percent escape in it goes out
    // as the test wrote it. The 10 second time-out is a default that the timing tests overwrite.
    HttpRequest request(std::string method, std::string path) const {
        HttpRequest built;
        built.method = std::move(method);
        built.url = fake().origin() + path;
        built.timeoutSeconds = 10;
        return built;
    }

    // The kind of exchange error the request ends in; fails the test when it
    // gets an answer instead.
    Kind failureOf(const HttpRequest& sent, std::stop_token stop = {}) const {
        try {
            (void)transport.perform(sent, stop);
        } catch (const HttpExchangeError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "an answer came back";
        // ADD_FAILURE records the failure without leaving the function, so a value still has to be
        // returned.
        return Kind::failed;
    }

    // GoogleTest builds a new fixture for each test, so connections kept open by this transport
    // are not carried from one test to the next. Within a test it is shared, also between threads.
    HttpTransport transport;
};

// A loopback port that nothing listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the kernel picks a free one on bind; getsockname then writes
    // the chosen number back. As listen is not called, connecting to that number is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(HttpTransportTest, SendsExactlyTheCallersHeadersAndBody) {
    struct Case {
        std::string method;
        std::optional<std::string> body;
        vevu::http::HttpHeaders headers;
        // Lower-case and in alphabetical order, whatever order and spelling were sent. The whole
        // list is compared, so a header added by the client library fails the case just as a
        // missing one does.
        std::vector<std::string> expectedNames;
    };
    const std::string large(2 * 1024 * 1024, 'b');  // large bodies make curl ask for 100-continue unless told not to
    // A POST without a body still has to announce its length, while GET and DELETE without one
    // must not. The PATCH case shows that User-Agent and Accept appear when the caller sets them;
    // the other cases show that they are not filled in otherwise.
    const std::vector<Case> cases = {
        {"GET", std::nullopt, {{"X-One", "1"}}, {"host", "x-one"}},
        {"GET", std::nullopt, {}, {"host"}},
        {"POST", "{\"a\":1}", {}, {"content-length", "host"}},
        {"POST", std::nullopt, {}, {"content-length", "host"}},
        {"PUT", large, {{"Content-Type", "application/json"}}, {"content-length", "content-type", "host"}},
        {"PATCH",
         "{}",
         {{"User-Agent", "Vevu/0.1"}, {"Accept", "text/plain"}},
         {"accept", "content-length", "host", "user-agent"}},
        {"DELETE", std::nullopt, {{"X-Two", "2"}}, {"host", "x-two"}},
    };
    for (const Case& each : cases) {
        // Leaves exactly one recorded request per case, which the size check and the index 0 below
        // count on.
        fake().clearRequests();
        HttpRequest sent = request(each.method, "/v1/anything?x=1&y=%20");
        sent.body = each.body;
        sent.headers = each.headers;
        (void)transport.perform(sent);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u) << each.method;
        EXPECT_EQ(captured[0].method, each.method);
        EXPECT_EQ(captured[0].path, "/v1/anything");
        // The query is compared in its raw form: %20 must arrive still escaped.
        EXPECT_EQ(captured[0].query, "x=1&y=%20");
        EXPECT_EQ(captured[0].headerNames(), each.expectedNames) << each.method;
        EXPECT_EQ(captured[0].body, each.body.value_or(""));
        for (const auto& header : each.headers) EXPECT_EQ(captured[0].header(header.name), header.value);
    }
}

// A server of one exchange that keeps the request head byte for byte, order
// and spelling included, and sends the given answer bytes as they are.
class OneShotServer {
public:
    // The socket is bound and listening, and the port read back, before the serving thread starts.
    // A client that connects before accept is reached simply waits in the backlog, so no test has
    // to wait for the server to be ready.
    explicit OneShotServer(std::string answer = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n")
        : fd_(::socket(AF_INET, SOCK_STREAM, 0)), answer_(std::move(answer)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        head_ = std::async(std::launch::async, [this] { return serveOne(); });
    }
    ~OneShotServer() { ::close(fd_); }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/raw"; }
    // Blocks until the exchange is over, so the request must be performed first; asked earlier, it
    // would wait for a client that never comes. The future gives its value once, so this can be
    // called once per server.
    std::string head() { return head_.get(); }

private:
    std::string serveOne() {
        const int client = ::accept(fd_, nullptr, nullptr);
        std::string received;
        char buffer[65536];
        // False at the end of the stream and on a read error alike, which ends both loops below.
        const auto readMore = [&] {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            return got > 0;
        };
        // Searches all that has arrived and not just the newest piece, because the blank line may
        // be split between two reads.
        while (received.find("\r\n\r\n") == std::string::npos && readMore()) {}
        // The 4 takes in the blank line itself, so the head returned ends in the same four
        // characters as the text expected by the test.
        const std::size_t headEnd = received.find("\r\n\r\n") + 4;
        const std::string head = received.substr(0, headEnd);
        // The whole body is read before answering, so the client is never
        // cut off while it sends.
        const std::size_t lengthAt = head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after the
        // digits. For "Content-Length: 2097152" the second loop reads on until 2097152 bytes
        // follow the head; without the header the length is 0 and that loop reads nothing.
        const std::size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 16));
        while (received.size() < headEnd + length && readMore()) {}
        (void)::write(client, answer_.data(), answer_.size());
        ::close(client);
        return head;
    }

    int fd_;
    int port_ = 0;
    std::string answer_;
    // Declared last so that it is destroyed first. A future from std::async waits for its task
    // when destroyed, so serveOne has ended before the answer it sends goes away, even in tests
    // that never ask for the head.
    std::future<std::string> head_;
};

TEST_F(HttpTransportTest, TheRequestHeadOnTheWireHoldsOnlyTheProtocolsAndTheCallersLines) {
    OneShotServer server;
    HttpRequest sent;
    sent.method = "POST";
    sent.url = server.url();
    // The empty value is here because curl takes a plain "Name:" line as an order to drop that
    // header; it has to go out as "X-Empty:" all the same.
    sent.headers = {{"User-Agent", "Vevu/0.1"}, {"X-Empty", ""}};
    sent.body = std::string(2 * 1024 * 1024, 'b');
    EXPECT_EQ(transport.perform(sent).status, 204);
    // Pins order and spelling too: Host, then the caller's lines as given, then the length, where
    // 2 * 1024 * 1024 is 2097152. An Expect or Accept line added by curl would break the match.
    EXPECT_EQ(server.head(), "POST /v1/raw HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                 "\r\nUser-Agent: Vevu/0.1\r\nX-Empty:\r\nContent-Length: 2097152\r\n\r\n");
}

TEST_F(HttpTransportTest, GivesBackStatusHeadersAndBodyOfAnyStatus) {
    // The name is sent as X-Reply and looked up as x-reply, so lookup must ignore case, and the
    // blanks around the value must be gone. Statuses 418 and 404 come back as answers, not as
    // exceptions.
    fake().addSwitch(FakeSwitchPlan("/v1/teapot").status(418).header("X-Reply", "  padded  ").body("short and stout"));
    const HttpResponse answer = transport.perform(request("GET", "/v1/teapot"));
    EXPECT_EQ(answer.status, 418);
    EXPECT_EQ(answer.header("x-reply"), "padded");
    EXPECT_EQ(answer.header("Content-Type"), "application/json");
    EXPECT_EQ(answer.body, "short and stout");

    const HttpResponse missing = transport.perform(request("GET", "/v1/nothing-here"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "{\"error\":\"Not found.\"}");
}

TEST_F(HttpTransportTest, SequentialRequestsReuseOneConnectionAndParallelOnesDoNot) {
    for (int i = 0; i < 3; ++i) (void)transport.perform(request("GET", "/v1/me"));
    auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[1].connection, captured[0].connection);
    EXPECT_EQ(captured[2].connection, captured[0].connection);

    // Four requests held by the fake at once can only be on four connections.
    fake().clearRequests();
    // The one second delay keeps all four requests open together. If they were answered at once, a
    // later one could reuse the connection of an earlier one and the count would fall below four.
    fake().addSwitch(FakeSwitchPlan("/v1/slow").count(4).delay(1));
    std::vector<std::future<HttpResponse>> running;
    for (int i = 0; i < 4; ++i) {
        running.push_back(
            std::async(std::launch::async, [&] { return transport.perform(request("GET", "/v1/slow")); }));
    }
    // Waiting for all four answers comes before reading the fake's list. The 404 is simply what
    // this plan gives, as it sets no status.
    for (auto& each : running) EXPECT_EQ(each.get().status, 404);
    std::set<std::uint64_t> connections;
    for (const CapturedRequest& each : fake().requests()) connections.insert(each.connection);
    EXPECT_EQ(connections.size(), 4u);
}

TEST_F(HttpTransportTest, ASilentServerTimesOutAfterTheTimeOutWithoutProgress) {
    fake().addSwitch(FakeSwitchPlan("/v1/slow").delay(5));
    HttpRequest sent = request("GET", "/v1/slow");
    // Below the five seconds for which the fake stays silent, so the time-out comes first.
    sent.timeoutSeconds = 1;
    EXPECT_EQ(failureOf(sent), Kind::timedOut);
}

TEST_F(HttpTransportTest, AnAnswerThatKeepsMovingIsNotCutOffByTheTimeOut) {
    // Five pieces half a second apart: longer than the time-out in all,
    // never that long without progress.
    fake().addSwitch(FakeSwitchPlan("/v1/trickle").status(200).body("0123456789", 40).pieces(5, 0.5));
    HttpRequest sent = request("GET", "/v1/trickle");
    sent.timeoutSeconds = 1.5;
    const auto started = std::chrono::steady_clock::now();
    // Ten characters repeated 40 times make 400 bytes. The gaps of 0.5 s stay below the 1.5 s
    // limit.
    EXPECT_EQ(transport.perform(sent).body.size(), 400u);
    // Shows that the exchange really outlived its 1.5 s limit; a body delivered at once would
    // prove nothing.
    EXPECT_GT(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(HttpTransportTest, AConnectionClosedWithoutAnAnswerIsLost) {
    // Twice: curl sends a request once more when a reused connection
    // closes before answering.
    fake().addSwitch(FakeSwitchPlan("/v1/me").count(2).dropBefore());
    EXPECT_EQ(failureOf(request("GET", "/v1/me")), Kind::connectionLost);
    // Removes a drop left over when curl asked only once, so that the second half meets only its
    // own plan.
    fake().clearSwitches();
    fake().addSwitch(FakeSwitchPlan("/v1/me").count(2).dropAfter());
    EXPECT_EQ(failureOf(request("GET", "/v1/me")), Kind::connectionLost);
}

TEST_F(HttpTransportTest, NoServerOnThePortCannotConnect) {
    HttpRequest sent;
    sent.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/v1/me";
    EXPECT_EQ(failureOf(sent), Kind::cannotConnect);
}

TEST_F(HttpTransportTest, RefusesOtherSchemesAndNonURLsBeforeSending) {
    const std::string port = std::to_string(fake().port());
    // Two entries have no scheme at all and must be refused, although curl by itself would guess
    // http for them. The last has a bare space, where the first test's escaped %20 is accepted.
    // Most carry the fake's own port, so a request that slipped out would go to the fake.
    const std::vector<std::string> urls = {"ftp://127.0.0.1:" + port + "/x",
                                           "file:///etc/passwd",
                                           "gopher://127.0.0.1:" + port + "/",
                                           "127.0.0.1:" + port + "/v1/me",
                                           "/v1/me",
                                           "",
                                           "http://127.0.0.1:" + port + "/a b"};
    for (const std::string& url : urls) {
        HttpRequest sent;
        sent.url = url;
        EXPECT_EQ(failureOf(sent), Kind::urlRefused) << url;
    }
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(HttpTransportTest, RefusesAHeaderThatWouldSplitTheRequest) {
    // A line break in a value would end the header line and start another, so CR LF and a lone LF
    // are both refused. Names that are empty or hold a space or a colon are refused as well. Only
    // the first element spells out its type; the others take theirs from it.
    for (const vevu::http::HttpHeader& header : {vevu::http::HttpHeader{"X-A", "1\r\nX-B: 2"},
                                                 {"X-A", "line\nbreak"},
                                                 {"Bad Name", "1"},
                                                 {"", "1"},
                                                 {"X-A:", "1"}}) {
        HttpRequest sent = request("GET", "/v1/me");
        sent.headers = {header};
        EXPECT_EQ(failureOf(sent), Kind::headerRefused) << header.name;
    }
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(HttpTransportTest, FollowsRedirectsOnlyToHttpAndHttps) {
    // The relative target is resolved against the fake's origin and its query is kept. Nothing is
    // planned for /v1/here, so the 404 is the final answer, and the two recorded requests are the
    // two hops.
    fake().addSwitch(FakeSwitchPlan("/v1/moved").status(307).header("Location", "/v1/here?after=1"));
    const HttpResponse answer = transport.perform(request("GET", "/v1/moved"));
    EXPECT_EQ(answer.status, 404);
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].path, "/v1/here");
    EXPECT_EQ(captured[1].query, "after=1");

    for (const std::string target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1:70/"}) {
        fake().addSwitch(FakeSwitchPlan("/v1/moved").status(302).header("Location", target));
        // A forbidden scheme reached by redirect ends in the same kind of error as one given
        // directly.
        EXPECT_EQ(failureOf(request("GET", "/v1/moved")), Kind::urlRefused) << target;
    }
}

TEST_F(HttpTransportTest, EndlessRedirectsStop) {
    // The plan holds 100 redirects, so the transport's own limit has to end the chain before they
    // run out and a plain answer comes.
    fake().addSwitch(FakeSwitchPlan("/v1/loop").count(100).status(302).header("Location", "/v1/loop"));
    EXPECT_EQ(failureOf(request("GET", "/v1/loop")), Kind::tooManyRedirects);
}

TEST_F(HttpTransportTest, AuthorizationStaysWithTheHostAndPortItWasGivenFor) {
    // A second fake on its own port, so that a redirect can leave the origin by port alone; the
    // localhost target leaves it by host name alone while reaching the same fake.
    FakeServiceProcess other;
    const std::vector<std::string> elsewhere = {
        other.origin() + "/v1/landing",                                       // another port
        "http://localhost:" + std::to_string(fake().port()) + "/v1/landing",  // another host name
    };
    for (const std::string& target : elsewhere) {
        fake().clearRequests();
        other.clearRequests();
        fake().addSwitch(FakeSwitchPlan("/v1/moved").status(307).header("Location", target));
        HttpRequest sent = request("GET", "/v1/moved");
        sent.headers = {{"Authorization", "Bearer secret-token"}, {"X-Other", "kept"}};
        (void)transport.perform(sent);

        // With the localhost target the first hop is recorded by the same fake, so the last
        // request is the one to look at. The list is held by value, which keeps the reference
        // taken from it valid.
        auto landed = target.starts_with(other.origin()) ? other.requests() : fake().requests();
        ASSERT_FALSE(landed.empty()) << target;
        const CapturedRequest& last = landed.back();
        EXPECT_EQ(last.path, "/v1/landing") << target;
        EXPECT_FALSE(last.header("Authorization")) << target;
        // Only Authorization is held back on the way to another origin; the caller's other headers
        // still travel.
        EXPECT_EQ(last.header("X-Other"), "kept") << target;
    }

    // On the same origin the header goes along.
    fake().clearRequests();
    fake().addSwitch(FakeSwitchPlan("/v1/moved").status(307).header("Location", "/v1/landing"));
    HttpRequest sent = request("GET", "/v1/moved");
    sent.headers = {{"Authorization", "Bearer secret-token"}};
    (void)transport.perform(sent);
    EXPECT_EQ(fake().requests().back().header("Authorization"), "Bearer secret-token");
}

TEST_F(HttpTransportTest, AnAnswerOverTheCapFailsAndOneAtTheCapDoesNot) {
    struct Case {
        int bodyBytes;
        std::size_t cap;
        bool fits;
    };
    // The cap is inclusive: 100 bytes pass a cap of 100 and 101 do not. The last case goes far
    // past a cap of 65536 bytes.
    for (const Case& each : {Case{100, 100, true}, Case{101, 100, false}, Case{5'000'000, 64 * 1024, false}}) {
        fake().addSwitch(FakeSwitchPlan("/v1/big").status(200).body("x", each.bodyBytes));
        HttpRequest sent = request("GET", "/v1/big");
        sent.maxAnswerBytes = each.cap;
        if (each.fits) {
            EXPECT_EQ(transport.perform(sent).body, std::string(static_cast<std::size_t>(each.bodyBytes), 'x'));
        } else {
            EXPECT_EQ(failureOf(sent), Kind::answerTooLarge) << each.bodyBytes;
        }
    }
}

// The announced length sizes the body before its bytes arrive, so a sender
// lying about it must gain nothing: a length past the cap is refused unread,
// and one past the body (however large the cap lets it be) ends as a cut
// connection, never in a body of that size.
TEST_F(HttpTransportTest, AnAnnouncedLengthThatLiesEndsTheExchangeWithoutTakingItsWord) {
    struct Case {
        std::string announced;
        std::size_t cap;
        Kind failure;
    };
    // The server really sends 16 body bytes. 1048577 is one over the cap of 1048576 and is refused
    // for its size; 1048576 just fits, so the exchange goes on and fails when the connection
    // closes early. The third length, 2 to the power of 62, has a cap it cannot exceed, so it too
    // must end as a lost connection.
    const std::vector<Case> cases = {
        {"1048577", 1024 * 1024, Kind::answerTooLarge},
        {"1048576", 1024 * 1024, Kind::connectionLost},
        {"4611686018427387904", std::numeric_limits<std::size_t>::max(), Kind::connectionLost},
    };
    for (const Case& each : cases) {
        // Made anew for each case, as a server answers a single exchange.
        OneShotServer server("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + each.announced +
                             "\r\n\r\nonly these bytes");
        HttpRequest sent;
        sent.method = "GET";
        sent.url = server.url();
        sent.timeoutSeconds = 10;
        sent.maxAnswerBytes = each.cap;
        EXPECT_EQ(failureOf(sent), each.failure) << each.announced;
    }
}

TEST_F(HttpTransportTest, AStopTokenEndsAnExchangeWithinASecond) {
    fake().addSwitch(FakeSwitchPlan("/v1/slow").delay(30));
    std::stop_source stop;
    HttpRequest sent = request("GET", "/v1/slow");
    // Longer than the 30 s delay, so the time-out cannot be what ends the exchange.
    sent.timeoutSeconds = 60;
    const auto started = std::chrono::steady_clock::now();
    std::jthread canceller([&] {
        // Gives the request time to get under way, so the stop meets a running exchange. The case
        // of a token stopped beforehand follows at the end of the test.
        std::this_thread::sleep_for(300ms);
        stop.request_stop();
    });
    EXPECT_EQ(failureOf(sent, stop.get_token()), Kind::cancelled);
    // Far below the 30 s the server holds the request (a second and a bit
    // after the stop on a quiet machine).
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    fake().clearRequests();
    // The token is already stopped, so nothing may be sent; the list was cleared because the slow
    // request may be in it.
    EXPECT_EQ(failureOf(request("GET", "/v1/me"), stop.get_token()), Kind::cancelled);
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(HttpTransportTest, TLSToAPlainServerFails) {
    HttpRequest sent;
    sent.url = "https://127.0.0.1:" + std::to_string(fake().port()) + "/v1/me";
    // The TCP connection succeeds and only the handshake fails, so the kind must differ from
    // cannotConnect.
    EXPECT_EQ(failureOf(sent), Kind::tlsFailure);
}

// Global because the sink is a plain function with no state of its own. Lines are appended without
// a separator, which is enough for searching.
std::string logged;
void keepLine(std::string_view line) { logged.append(line); }

TEST_F(HttpTransportTest, LogsNoURLHeaderOrBody) {
    vevu::log::setSink(&keepLine);
    // Lets debug lines through as well, so that the more detailed messages are searched too.
    vevu::log::setMinimumLevel(vevu::log::Level::debug);
    fake().addSwitch(FakeSwitchPlan("/v1/private-path").count(2).dropBefore());
    HttpRequest sent = request("POST", "/v1/private-path?q=private-query");
    sent.headers = {{"Authorization", "Bearer private-token"}};
    sent.body = "private-body";
    (void)failureOf(sent);
    sent.url = "ftp://127.0.0.1/private-path";
    (void)failureOf(sent);
    // Sink and level are set through free functions and outlive the fixture, so they are put back
    // for the tests that run later.
    vevu::log::setSink(nullptr);
    vevu::log::setMinimumLevel(vevu::log::Level::info);

    // Proves that something was logged; on an empty log the searches below would pass without
    // meaning.
    EXPECT_NE(logged.find("exchange failed"), std::string::npos);
    for (const char* secret : {"private", "127.0.0.1", "Bearer"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

}  // namespace
