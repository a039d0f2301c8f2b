/*
 * Checks how the outcomes of parsing, routing, capturing and asking for the catalog become HTTP
 * answers. parseResponse and routeResponse give an answer only when the exchange can end there;
 * otherwise they give none, and the answer comes later from captureResponse or catalogResponse.
 * Bodies are read from the bytes to be sent, so the writing of the JSON is covered together with
 * the status.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "inlets/LocalExchange.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

// The body on the wire after the blank line.
std::string bodyOf(const LocalAnswer& answer) {
    // The first empty line ends the headers, and the 4 steps over its two CR LF pairs. Searching
    // from the front keeps an empty line within the body from being taken for that end.
    const std::string bytes = answer.bytes();
    return bytes.substr(bytes.find("\r\n\r\n") + 4);
}

// The body is an exact text. That works because an object with one key has no order of keys that
// could vary.
struct SingleKeyCase {
    const char* what;
    LocalAnswer answer;
    int status;
    std::string body;
};

// Reports the name of the case with both checks, and goes on after a failure so that one run shows
// each answer that differs.
void expectSingleKeyAnswers(const std::vector<SingleKeyCase>& cases) {
    for (const SingleKeyCase& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what;
        EXPECT_EQ(bodyOf(c.answer), c.body) << c.what;
    }
}

// The id is the same in every receipt, which lets the expected bodies be written out in full.
LocalCaptureReceipt receipt(LocalCaptureStatus status, std::optional<std::string> noteId = std::nullopt,
                            std::optional<std::string> error = std::nullopt) {
    return {"c-1", status, std::move(noteId), std::move(error)};
}

// A client can read a failure the same way wherever it arose: one object with the key "error" and
// a text.
TEST(LocalExchange, FailuresCarryASingleErrorKey) {
    const LocalRoute unreadable = LocalRoute::badRequest("Expected { id, text }.");
    // The stars need an answer to be there, which holds for these outcomes because each one ends
    // the exchange. An unlocked vault without a catalog gets the same 423 as a locked one, and a
    // rejected receipt without a text of its own gets a default one, so the error is not left
    // empty.
    expectSingleKeyAnswers({
        {"bytes that are no request", *LocalExchange::parseResponse(LocalHttpParse::invalid()), 400,
         R"({"error":"Bad request."})"},
        {"too large", *LocalExchange::parseResponse(LocalHttpParse::tooLarge()), 413,
         R"({"error":"Payload too large."})"},
        {"unauthorized", *LocalExchange::routeResponse(LocalRoute::unauthorized()), 401, R"({"error":"unauthorized"})"},
        {"not found", *LocalExchange::routeResponse(LocalRoute::notFound()), 404, R"({"error":"not found"})"},
        {"unreadable capture", *LocalExchange::routeResponse(unreadable), 400, R"({"error":"Expected { id, text }."})"},
        {"locked", LocalExchange::catalogResponse(false, JSONObject{}), 423, R"({"error":"locked"})"},
        {"unlocked without a catalog", LocalExchange::catalogResponse(true, std::nullopt), 423,
         R"({"error":"locked"})"},
        {"rejected with its error",
         LocalExchange::captureResponse(receipt(LocalCaptureStatus::rejected, std::nullopt, "text is too long")), 400,
         R"({"error":"text is too long"})"},
        {"rejected without an error", LocalExchange::captureResponse(receipt(LocalCaptureStatus::rejected)), 400,
         R"({"error":"Nothing to vevu"})"},
    });
    // A rejected receipt that happens to carry a note still answers with the error alone. This
    // compares the JSON value held by the answer, before it is turned into bytes.
    EXPECT_EQ(LocalExchange::captureResponse(receipt(LocalCaptureStatus::rejected, "note-1", "id is required")).json,
              JSONValue(JSONObject{{"error", "id is required"}}));
}

// None is a signal to the caller, not a failure: after needMore it has to read on, after ready it
// has to route the request, and the catalog and capture routes need a result that routing alone
// does not have.
TEST(LocalExchange, RoutesTheModelDecidesAndIncompleteRequestsHaveNoAnswerOfTheirOwn) {
    EXPECT_EQ(LocalExchange::routeResponse(LocalRoute::catalog()), std::nullopt);
    EXPECT_EQ(LocalExchange::routeResponse(LocalRoute::capture("a", "b")), std::nullopt);
    EXPECT_EQ(LocalExchange::parseResponse(LocalHttpParse::needMore()), std::nullopt);
    EXPECT_EQ(LocalExchange::parseResponse(LocalHttpParse::ready(LocalHttpRequest{})), std::nullopt);
}

// Queued answers 202, since the capture is accepted but its outcome is still open; filed and sent
// answer 200.
TEST(LocalExchange, CaptureAnswersByReceiptStatus) {
    struct Case {
        const char* what;
        LocalCaptureReceipt receipt;
        int status;
        const char* body;
    };
    // The note appears only in a filed answer, and only if there is one; when missing, the key is
    // left out instead of being null. Queued and sent receipts carry a note here to show that it
    // is held back.
    const Case cases[] = {
        {"filed with its note", receipt(LocalCaptureStatus::filed, "note-9"), 200,
         R"({"id":"c-1","status":"filed","noteId":"note-9"})"},
        {"filed without a note", receipt(LocalCaptureStatus::filed), 200, R"({"id":"c-1","status":"filed"})"},
        {"queued", receipt(LocalCaptureStatus::queued), 202, R"({"id":"c-1","status":"queued"})"},
        {"queued never shows a note", receipt(LocalCaptureStatus::queued, "note-9"), 202,
         R"({"id":"c-1","status":"queued"})"},
        {"sent", receipt(LocalCaptureStatus::sent, "note-9"), 200, R"({"id":"c-1","status":"sent"})"},
    };
    for (const Case& c : cases) {
        const LocalAnswer answer = LocalExchange::captureResponse(c.receipt);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // These bodies have several keys, so they are compared as parsed values and the order of
        // the keys does not matter.
        EXPECT_EQ(JSONValue::parse(bodyOf(answer)), JSONValue::parse(c.body)) << c.what;
    }
}

// The exchange passes on what it is given: this catalog lacks the people, default brain and
// meetings, and none of them is added or asked for.
TEST(LocalExchange, AnUnlockedCatalogIsAnsweredUnchanged) {
    const JSONValue catalog = JSONValue::parse(R"({"brains":[{"id":"b","name":"B","path":"b"}],"tags":[]})");
    const LocalAnswer answer = LocalExchange::catalogResponse(true, catalog);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(JSONValue::parse(bodyOf(answer)), catalog);
    // A catalog that could not be converted reaches the exchange as {}.
    EXPECT_EQ(bodyOf(LocalExchange::catalogResponse(true, JSONObject{})), "{}");
}

}  // namespace
}  // namespace vevu
