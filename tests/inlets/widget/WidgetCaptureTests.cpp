/*
 * Follows a widget's capture along its two routes: posted to the local listener when it can be
 * reached, or added to the listener's stored queue when it cannot. The first tests check that
 * choice and the shape of the request, then one sends requests to a running server. The last ones
 * check that the queue route admits and refuses captures by the listener's own rules. Both routes
 * carry an id, which keeps a repeated capture from being taken twice.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/server/LoopbackHarness.hpp"
#include "inlets/widget/WidgetCapture.hpp"
#include "model/JSONValue.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/LogCapture.hpp"

namespace vevu {
namespace {

using fixtures::loopback::kToken;
using fixtures::loopback::RunningServer;

// A fixed time handed to each queue call, so the expected items can be compared exactly. Small
// offsets such as +5 stay exact in a double of this size.
constexpr double kNow = 1'750'000'000'000.0;

// The text is trimmed in the plan but the id is kept as typed, spaces included; trimming only
// decides whether the id is blank. A blank text or id is ignored whether or not the listener is
// reachable. U+2028 counts as white space here.
TEST(WidgetCapturePlans, BlankTextOrIdIsIgnoredAndTheRestGoesByReachability) {
    struct Case {
        const char* text;
        bool reachable;
        const char* id;
        WidgetCapturePlan plan;
    };
    const Case cases[] = {
        {" hi ", true, " x ", WidgetCapturePlan::post(" x ", "hi")},
        {" hi ", false, " x ", WidgetCapturePlan::enqueue(" x ", "hi")},
        {"\n\tbuy milk\n", false, "w-1", WidgetCapturePlan::enqueue("w-1", "buy milk")},
        {" hi ", true, "   ", WidgetCapturePlan::ignore()},
        {"\u2028 \n", true, "w-1", WidgetCapturePlan::ignore()},
        {"", false, "", WidgetCapturePlan::ignore()},
    };
    for (const Case& c : cases) EXPECT_EQ(WidgetCapture::plan(c.text, c.reachable, c.id), c.plan) << c.text;

    // The table relies on plan equality, so it must tell apart both the kind of plan and the text;
    // otherwise wrong plans would compare equal.
    EXPECT_NE(WidgetCapturePlan::post("a", "b"), WidgetCapturePlan::enqueue("a", "b"));
    EXPECT_NE(WidgetCapturePlan::post("a", "b"), WidgetCapturePlan::post("a", "c"));
}

TEST(WidgetCaptureRequests, TheRequestIsAnAuthorisedJsonPostToTheListener) {
    // The port goes into the loopback address. As in the plan, " hi " is trimmed while " x " keeps
    // its spaces.
    const auto request = WidgetCapture::request(" x ", " hi ", kToken, 47221);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->url, "http://127.0.0.1:47221/capture");
    EXPECT_EQ(request->headers, (http::HttpHeaders{{"Content-Type", "application/json"},
                                                   {"Authorization", "Bearer " + std::string(kToken)}}));
    ASSERT_TRUE(request->body);
    // The body is compared as parsed JSON, so its spacing is free to change.
    EXPECT_EQ(JSONValue::parse(*request->body), JSONValue(JSONObject{{"id", " x "}, {"text", "hi"}}));
    EXPECT_EQ(request->timeoutSeconds, 60);

    // No request is built for an empty token or a blank text, so a caller has to handle an absent
    // result before sending.
    EXPECT_FALSE(WidgetCapture::request("x", "hi", "", 47221));
    EXPECT_FALSE(WidgetCapture::request("x", " \n ", kToken, 47221));
    // The token is tested as given.
    EXPECT_TRUE(WidgetCapture::request("x", "hi", " ", 47221));
}

TEST(WidgetCaptureRequests, ARealListenerAnswersTheRequestWithItsReceipt) {
    // Declared before the server, so it is already capturing when the server starts and is
    // destroyed after it.
    const fixtures::LogCapture log;
    RunningServer running;
    const http::HttpTransport transport;
    struct Case {
        bool unlocked;
        const char* id;
        std::string token;
        int status;
        JSONValue body;
    };
    // The rows share one server and their order matters. The third posts w-1 while locked and
    // still gets 200 with the note id, because the first row filed it while unlocked; run alone,
    // it would have nothing filed to report.
    const Case cases[] = {
        {true, "w-1", std::string(kToken), 200, JSONObject{{"id", "w-1"}, {"status", "filed"}, {"noteId", "note-w-1"}}},
        {false, "w-2", std::string(kToken), 202, JSONObject{{"id", "w-2"}, {"status", "queued"}}},
        // Posting an id again answers what became of it.
        {false, "w-1", std::string(kToken), 200,
         JSONObject{{"id", "w-1"}, {"status", "filed"}, {"noteId", "note-w-1"}}},
        {true, "w-3", "not-the-token", 401, JSONObject{{"error", "unauthorized"}}},
    };
    for (const Case& c : cases) {
        // The lock state decides the answer for a new id: unlocked files it at once with 200,
        // locked queues it with 202.
        running.model.unlocked = c.unlocked;
        const auto request = WidgetCapture::request(c.id, " call the notary ", c.token, running.port());
        ASSERT_TRUE(request);
        const http::HttpResponse response = transport.perform(*request);
        EXPECT_EQ(response.status, c.status) << c.id;
        EXPECT_EQ(JSONValue::tryParse(response.body), c.body) << c.id;
    }
    const auto received = running.model.requests();
    ASSERT_FALSE(received.empty());
    // The first request received is the first row's, and its text has lost the outer spaces before
    // reaching the server.
    EXPECT_EQ(JSONValue::parse(received.front().body),
              JSONValue(JSONObject{{"id", "w-1"}, {"text", "call the notary"}}));
    // Neither the token nor the captured words may reach the log, on accepted or refused requests.
    EXPECT_FALSE(log.contains(kToken));
    EXPECT_FALSE(log.contains("notary"));
}

// Queueing returns a new state and leaves the one passed in alone, so the caller has to keep the
// result. Unlike the posted request, it trims the id too: " w-1 " is stored as "w-1", which is
// what lets a later "w-1" match it.
TEST(WidgetCaptureQueue, ACaptureJoinsTheListenerStateAsALockedListenerAdmitsIt) {
    const ListenerState empty{"tok", {}};
    const auto first = WidgetCapture::enqueue(" w-1 ", " buy milk ", empty, kNow);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (ListenerState{"tok", {{"w-1", "buy milk", kNow, false, std::nullopt, std::nullopt}}}));

    // The same id again leaves the queue as it was; the text is not replaced.
    EXPECT_EQ(WidgetCapture::enqueue("w-1", "other", first, kNow + 5), first);

    // An id the app has filed stays filed.
    ListenerState filed{"tok", LocalCaptureQueue::markFiled("w-1", "note-1", "buy milk", first->queue, kNow)};
    EXPECT_EQ(WidgetCapture::enqueue("w-1", "buy milk", filed, kNow + 5), filed);

    // A new id goes behind the items already there and carries its own time; the token comes along
    // with the state.
    const auto second = WidgetCapture::enqueue("w-2", "call Anna", first, kNow + 9);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->queue.size(), 2u);
    EXPECT_EQ(second->queue[1].id, "w-2");
    EXPECT_EQ(second->queue[1].createdAt, kNow + 9);
}

TEST(WidgetCaptureQueue, NoStateOrARefusedCaptureGivesNone) {
    const ListenerState state{"tok", {}};
    struct Case {
        const char* what;
        std::optional<ListenerState> into;
        std::string id;
        std::string text;
    };
    // Each row spoils one condition and leaves the others valid, so a failure points at one rule.
    // The long values are one character over their limits.
    const Case cases[] = {
        {"no state", std::nullopt, "w-1", "hi"},
        {"an empty token", ListenerState{"", {}}, "w-1", "hi"},
        {"a blank id", state, " ", "hi"},
        {"a blank text", state, "w-1", "\n"},
        {"an id too long", state, std::string(LocalCaptureQueue::kMaxIdCharacters + 1, 'i'), "hi"},
        {"a text too long", state, "w-1", std::string(LocalCaptureQueue::kMaxTextCharacters + 1, 't')},
    };
    for (const Case& c : cases) EXPECT_FALSE(WidgetCapture::enqueue(c.id, c.text, c.into, kNow)) << c.what;
}

}  // namespace
}  // namespace vevu
