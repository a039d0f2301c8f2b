// Shapes for the readers of what local clients send the loopback server and
// of what the identity service sends about shared brains and hosted MCP,
// and of the listener's file, which another process may have written.
#include <string>

#include "Scaling.hpp"
#include "inlets/ListenerState.hpp"
#include "inlets/LocalHttpParser.hpp"
#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"
#include "model/JSONValue.hpp"
#include "shared/SharedBrainList.hpp"

namespace vevu::scaling {
namespace {

void parseRequest(const std::string& input) { keep(LocalHttpParser::parse(input, LocalHttpParser::kMaxBodyBytes)); }

// The input sent one byte at a time, as a trickling client does, until the
// receiver gives an answer other than "send more" (the server then closes).
void trickleRequest(const std::string& input) {
    LocalHttpParser::Receiver receiver;
    for (char byte : input) {
        const LocalHttpParse answer = receiver.append(std::string_view(&byte, 1));
        if (answer.kind != LocalHttpParse::Kind::needMore) return keep(answer);
    }
}

std::vector<Shape> loopbackShapes() {
    const auto manyHeaders = [](std::size_t n) {
        return framed("POST /capture HTTP/1.1\r\n", "X-Padding: abcdefghij\r\n", n, "\r\n");
    };
    return {
        {"loopback request", "header block of many lines, whole", manyHeaders, parseRequest},
        {"loopback request", "header without its blank line",
         [](std::size_t n) { return repeated("GET / HTTP/1.1", n); }, parseRequest},
        {"loopback request", "header block of many lines, trickled", manyHeaders, trickleRequest},
        {"loopback request", "body declared and trickled",
         [](std::size_t n) { return framed("POST /capture HTTP/1.1\r\nContent-Length: 65536\r\n\r\n", "x", n, ""); },
         trickleRequest},
    };
}

std::vector<Shape> sharedBrainShapes() {
    const auto list = [](std::size_t n) {
        std::string text = R"({"brains":[)";
        for (std::size_t i = 0; text.size() < n / 2; ++i) {
            text += R"({"id":"b)" + std::to_string(i) +
                    R"(","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":1,"role":"owner"},)";
        }
        text += R"({"id":"last","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":1,"role":"owner"}],)";
        text += R"("pendingInvites":[)";
        for (std::size_t i = 0; text.size() < n; ++i) {
            // Half the invitations name a listed brain, and each brain is invited to twice.
            text += R"({"brainId":")" + (i % 2 == 0 ? "b" + std::to_string(i / 4) : "x" + std::to_string(i / 4)) +
                    R"(","name":"m","color":"c","token":"y","invitedAt":)" + std::to_string(i) + "},";
        }
        return text + R"({"brainId":"last","name":"m","color":"c","token":"z","invitedAt":0}]})";
    };
    return {
        {"shared brains", "list of many brains and invitations", list,
         [](const std::string& input) {
             refusedOrRead([&] { keep(SharedBrainList::fromJSON(JSONValue::parse(input)).openInvites()); });
         }},
    };
}

std::vector<Shape> mcpShapes() {
    return {
        {"MCP token", "many brains allowed to write",
         [](std::size_t n) {
             return framed(R"({"id":"tok","label":"x","createdAt":1,"canWrite":true,"writeBrainIds":[)",
                           R"("brain-0123456789",)", n, R"("last"]})");
         },
         [](const std::string& input) { refusedOrRead([&] { keep(MCPToken::fromJSON(JSONValue::parse(input))); }); }},
        {"MCP pending write", "long text",
         [](std::size_t n) {
             return framed(R"({"id":"w","op":"create_thought","body":{"text":")", "word e\u0301 ", n, R"("}})");
         },
         [](const std::string& input) {
             refusedOrRead([&] { keep(MCPPendingWrite::fromJSON(JSONValue::parse(input))); });
         }},
    };
}

// The file read back and its queue merged with the one in memory, as each
// reload does.
void readListenerFile(const std::string& input) {
    refusedOrRead([&] {
        const ListenerState state = ListenerState::fromJSON(JSONValue::parse(input));
        keep(ListenerState::merge(state.queue, state.queue).size());
    });
}

std::vector<Shape> listenerFileShapes() {
    return {
        {"listener file", "many captures under one id",
         [](std::size_t n) {
             return framed(R"({"token":"tok","queue":[)",
                           R"({"id":"a","text":"call the plumber","createdAt":1,"flushedToIngest":false},)", n,
                           R"({"id":"a","text":"last","createdAt":2,"flushedToIngest":true}]})");
         },
         readListenerFile},
        {"listener file", "many captures with ids of their own",
         [](std::size_t bytes) {
             std::string queue;
             for (std::size_t i = 0; queue.size() < bytes; ++i) {
                 queue += R"({"id":"c)" + std::to_string(i) + R"(","text":"t","createdAt":1,"flushedToIngest":false},)";
             }
             return R"({"token":"tok","queue":[)" + queue +
                    R"({"id":"last","text":"t","createdAt":2,"flushedToIngest":false}]})";
         },
         readListenerFile},
    };
}

}  // namespace

std::vector<Shape> inletShapes() {
    std::vector<Shape> shapes = loopbackShapes();
    for (auto more : {sharedBrainShapes(), mcpShapes(), listenerFileShapes()}) {
        shapes.insert(shapes.end(), more.begin(), more.end());
    }
    return shapes;
}

}  // namespace vevu::scaling
