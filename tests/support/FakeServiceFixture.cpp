/*
 * Runs the fake service as a child process and talks to it over HTTP. The constructor spawns the
 * program, learns its port from the first line it prints to a pipe, and returns only after a
 * health call succeeds. From then on every operation goes through control(), which sends JSON and
 * hands back the parsed answer for the typed wrappers to read. A FakeSwitchPlan merely gathers
 * JSON until addSwitch posts it. The gtest fixture keeps one process for a whole suite and empties
 * it before each test.
 */
#include "support/FakeServiceFixture.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "support/ChildProcess.hpp"

namespace vevu::fixtures {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTime = 60s;  // a sanitised build on a busy machine can take many seconds to start
constexpr auto kStopTime = 10s;

// The whole line must be a number: for "8080x" stoi consumes 4 of 5 characters, so the line is
// refused, as are 0 and 70000. Text that does not start with a number makes stoi itself throw.
int portFrom(const std::string& line) {
    std::size_t used = 0;
    const int port = std::stoi(line, &used);
    if (used != line.size() || port <= 0 || port > 65535) throw std::runtime_error("the fake service printed no port");
    return port;
}

http::HttpHeaders headersFrom(const JSONValue& json) {
    http::HttpHeaders headers;
    for (const auto& pair : decodeJSON<std::vector<std::vector<std::string>>>(json)) {
        // An entry that is not a name and a value is passed over. The list form keeps repeated
        // headers and their order.
        if (pair.size() == 2) headers.push_back({pair[0], pair[1]});
    }
    return headers;
}

CapturedRequest capturedFrom(const JSONValue& json) {
    const JSONObjectReader in(json);
    CapturedRequest request;
    request.sequence = static_cast<std::uint64_t>(in.required<std::int64_t>("sequence"));
    request.connection = static_cast<std::uint64_t>(in.required<std::int64_t>("connection"));
    request.method = in.required<std::string>("method");
    request.path = in.required<std::string>("path");
    request.query = in.optional<std::string>("query");
    request.headers = headersFrom(*in.value("headers"));
    // Plain text wins over base64. With neither, or with base64 that does not decode, the body
    // stays empty.
    if (const auto text = in.optional<std::string>("body")) {
        request.body = *text;
    } else if (const auto base64 = in.optional<std::string>("bodyBase64")) {
        const auto bytes = crypto::base64::decode(*base64);
        if (bytes) request.body.assign(bytes->begin(), bytes->end());
    }
    request.switchId = static_cast<std::uint64_t>(in.optional<std::int64_t>("switch").value_or(0));
    return request;
}

}  // namespace

std::vector<std::string> CapturedRequest::headerNames() const {
    std::vector<std::string> names;
    for (const auto& header : headers) {
        std::string name = header.name;
        // The parameter is unsigned char because tolower is undefined for negative values, which a
        // plain char may hold.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(std::move(name));
    }
    // Sorting makes a comparison independent of the order sent. Duplicates stay, so a header sent
    // twice is listed twice.
    std::ranges::sort(names);
    return names;
}

FakeSwitchPlan::FakeSwitchPlan(std::string pathPrefix) { plan_.set("path", std::move(pathPrefix)); }

FakeSwitchPlan& FakeSwitchPlan::method(std::string method) {
    plan_.set("method", std::move(method));
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::skip(int requests) {
    plan_.set("skip", requests);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::count(int requests) {
    plan_.set("count", requests);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::delay(double seconds) {
    plan_.set("delaySeconds", seconds);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::delayAfter(double seconds) {
    plan_.set("delayAfterSeconds", seconds);
    return *this;
}

// dropBefore, dropAfter and cutAnswer all write the "drop" key, so they are alternatives within
// one plan.
FakeSwitchPlan& FakeSwitchPlan::dropBefore() {
    plan_.set("drop", "before");
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::dropAfter() {
    plan_.set("drop", "after");
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::cutAnswer() {
    plan_.set("drop", "midway");
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::status(int status) {
    plan_.set("status", status);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::header(std::string name, std::string value) {
    // Headers gather here and the whole set is written to the plan again on each call, so a second
    // header joins the first.
    headers_.set(std::move(name), std::move(value));
    plan_.set("headers", headers_);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::body(std::string text, int repeat) {
    plan_.set("body", std::move(text));
    plan_.set("bodyRepeat", repeat);
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::json(JSONValue value) {
    plan_.set("json", std::move(value));
    return *this;
}

FakeSwitchPlan& FakeSwitchPlan::pieces(int count, double pauseSeconds) {
    plan_.set("bodyPieces", count);
    plan_.set("pieceDelaySeconds", pauseSeconds);
    return *this;
}

FakeServiceProcess::FakeServiceProcess() : FakeServiceProcess(Options{}) {}

FakeServiceProcess::FakeServiceProcess(Options options) {
    Descriptor readEnd;
    Descriptor writeEnd;
    openPipe(readEnd, writeEnd);

    std::vector<std::string> arguments{program().string(), "--port", std::to_string(options.port),
                                       "--exit-with-parent"};
    if (options.stateFolder) {
        arguments.push_back("--state");
        arguments.push_back(options.stateFolder->string());
    }
    pid_ = spawnChild(arguments, writeEnd.get());
    // The parent's copy of the write end must go: while it is open, a child that dies before
    // printing would never give the reader an end of file.
    writeEnd.reset();
    try {
        port_ = portFrom(readFirstLine(readEnd.get(), kStartTime));
        // The port was bound before it was printed; a first control call
        // shows that the routes are in place too.
        control("GET", "/_fake/health");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the child has to
        // be stopped here or it would outlive the failure.
        stop();
        throw;
    }
}

FakeServiceProcess::~FakeServiceProcess() { stop(); }

// Only the call that really stops the child returns its status; later calls return 0.
int FakeServiceProcess::stop() {
    if (pid_ <= 0) return 0;
    const int status = stopChild(pid_, kStopTime);
    // Forgetting the PID keeps a later stop(), such as the destructor's, from signalling a process
    // that has since been given the same number.
    pid_ = -1;
    return status;
}

std::string FakeServiceProcess::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::filesystem::path FakeServiceProcess::program() { return VEVU_FAKE_SERVICES_PROGRAM; }

// The answer is parsed even when the caller ignores it, so each control route has to answer 200
// with JSON.
JSONValue FakeServiceProcess::control(std::string method, std::string_view path,
                                      const std::optional<JSONValue>& body) const {
    http::HttpRequest request;
    request.method = std::move(method);
    request.url = origin() + std::string(path);
    request.timeoutSeconds = 30;
    // requests() fetches the captured bodies in a single answer, so this limit bounds their total
    // size.
    request.maxAnswerBytes = 256 * 1024 * 1024;
    // No body means no Content-Type either; an empty JSONObject is still a body and is sent as
    // JSON.
    if (body) {
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = toJSONText(*body);
    }
    const http::HttpResponse response = transport_.perform(request);
    if (response.status != 200) {
        throw std::runtime_error("fake control call answered " + std::to_string(response.status) + ": " +
                                 response.body);
    }
    return JSONValue::parse(response.body);
}

// Without an email the field is left out of the request, yet the answer must still name one, since
// it is read as required.
FakeAccountSession FakeServiceProcess::createAccount(std::optional<std::string> email) {
    JSONObjectBuilder body;
    body.addIfPresent("email", email);
    const JSONValue answer = control("POST", "/_fake/accounts", body.build());
    const JSONObjectReader in(answer);
    const JSONValue account = in.required<JSONValue>("account");
    const JSONObjectReader accountIn(account);
    return {accountIn.required<std::string>("id"), accountIn.required<std::string>("email"),
            in.required<std::string>("session"), account};
}

std::string FakeServiceProcess::openSession(const std::string& accountId) {
    const JSONValue answer = control("POST", "/_fake/accounts/" + accountId + "/sessions", JSONValue(JSONObject()));
    return JSONObjectReader(answer).required<std::string>("session");
}

std::vector<CapturedRequest> FakeServiceProcess::requests(std::uint64_t after) const {
    const JSONValue answer = control("GET", "/_fake/requests?after=" + std::to_string(after));
    std::vector<CapturedRequest> requests;
    for (const JSONValue& each : JSONObjectReader(answer).required<JSONArray>("requests")) {
        requests.push_back(capturedFrom(each));
    }
    return requests;
}

void FakeServiceProcess::clearRequests() { control("DELETE", "/_fake/requests"); }

// The id returned is the one to compare with CapturedRequest::switchId.
std::uint64_t FakeServiceProcess::addSwitch(const FakeSwitchPlan& plan) {
    const JSONValue answer = control("POST", "/_fake/switches", JSONValue(plan.toJSON()));
    return static_cast<std::uint64_t>(JSONObjectReader(answer).required<std::int64_t>("id"));
}

void FakeServiceProcess::clearSwitches() { control("DELETE", "/_fake/switches"); }

void FakeServiceProcess::setFlag(const std::string& name, JSONValue value) {
    control("POST", "/_fake/flags", JSONValue(JSONObject{{name, std::move(value)}}));
}

void FakeServiceProcess::reset() { control("POST", "/_fake/reset", JSONValue(JSONObject())); }

namespace {
// The holder is shared by all suites derived from FakeServiceTest. It is empty outside a suite, so
// fake() may be called only between SetUpTestSuite and TearDownTestSuite.
std::unique_ptr<FakeServiceProcess>& suiteFake() {
    static std::unique_ptr<FakeServiceProcess> fake;
    return fake;
}
}  // namespace

void FakeServiceTest::SetUpTestSuite() { suiteFake() = std::make_unique<FakeServiceProcess>(); }

// This reset is the unique_ptr's: it destroys the process object, whose destructor stops the
// child.
void FakeServiceTest::TearDownTestSuite() { suiteFake().reset(); }

// This reset is the control call, and the process keeps running. A derived fixture that overrides
// SetUp must call this one, or it sees what the previous test left.
void FakeServiceTest::SetUp() { fake().reset(); }

FakeServiceProcess& FakeServiceTest::fake() { return *suiteFake(); }

}  // namespace vevu::fixtures
