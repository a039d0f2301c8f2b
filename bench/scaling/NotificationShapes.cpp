// Shapes for the file of notifications waiting to fall due, as a damaged
// disk or another version may leave it.
#include <string>

#include "Scaling.hpp"
#include "reminders/PendingNotificationFile.hpp"

namespace vevu::scaling {
namespace {

void readPending(const std::string& input) {
    try {
        keep(decodeScheduledNotifications(input));
    } catch (...) {
        // A file refused as a whole has still been read.
    }
}

// The entries the centre writes, each with its own identifier.
std::string entries(std::size_t bytes) {
    std::string text = R"({"pending":[)";
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text +=
            R"({"identifier":"vevu.local.td-)" + std::to_string(i) +
            R"(","addedAt":1765900800000,"content":{"title":"Call Ana","body":"","userInfo":{"reminderId":"td-)" +
            std::to_string(i) +
            R"("},"categoryIdentifier":"vevu.todo","interruptionLevel":"active","threadIdentifier":"",)"
            R"("defaultSound":true},"trigger":{"calendar":{"year":2026,"month":12,"day":16,"hour":14,"minute":0}}},)";
    }
    return text + R"({"identifier":"last","addedAt":1,"content":{}}]})";
}

// One entry whose user info holds the keys key0, key1, ...
std::string userInfoKeys(std::size_t bytes) {
    std::string text = R"({"pending":[{"identifier":"a","addedAt":1,"content":{"userInfo":{)";
    for (std::size_t i = 0; text.size() < bytes; ++i) text += "\"key" + std::to_string(i) + "\":1,";
    return text + R"("last":0}}}]})";
}

}  // namespace

std::vector<Shape> notificationShapes() {
    return {
        {"notification file", "entries as written", entries, readPending},
        {"notification file", "entries that do not read",
         [](std::size_t n) {
             return framed(R"({"pending":[)", R"({"identifier":"","addedAt":1,"content":{}},)", n, "7]}");
         },
         readPending},
        {"notification file", "entries without content",
         [](std::size_t n) { return framed(R"({"pending":[)", R"({"identifier":"x","addedAt":1},)", n, "7]}"); },
         readPending},
        {"notification file", "user info of distinct keys", userInfoKeys, readPending},
        {"notification file", "one entry's keys repeated",
         [](std::size_t n) {
             return framed(R"({"pending":[{)", R"("identifier":"a","title":"b",)", n, R"("addedAt":1,"content":{}}]})");
         },
         readPending},
        {"notification file", "a long title of escapes",
         [](std::size_t n) {
             return framed(R"({"pending":[{"identifier":"a","addedAt":1,"content":{"title":")", "\\u00e9\\n", n,
                           R"("}}]})");
         },
         readPending},
        {"notification file", "many arrays in one entry",
         [](std::size_t n) {
             return framed(R"({"pending":[{"identifier":"a","addedAt":1,"content":{"userInfo":{"k":[)", "[],", n,
                           R"([]]}}}]})");
         },
         readPending},
    };
}

}  // namespace vevu::scaling
