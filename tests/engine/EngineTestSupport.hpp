// Shared by the capture build tests: a pinned calendar and clock, a fixed
// vault key, request and row builders, and checks of ids and sealed values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "crypto/Seal.hpp"
#include "model/Brain.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/Tag.hpp"
#include "parsing/CaptureTestSupport.hpp"
#include "platform/text/Regex.hpp"
#include "platform/time/Calendar.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures::engine {

using fixtures::localMs;
using fixtures::newYork;

// Wednesday 11 June 2025, 10:00:00.250 in New York (EDT, UTC-4).
inline constexpr double kNow = localMs(2025, 6, 11, 10, 0, -4) + 250;
inline constexpr double kTomorrow8 = localMs(2025, 6, 12, 8, 0, -4);

inline const SymmetricKey& dek() {
    static const SymmetricKey key = [] {
        crypto::Bytes bytes;
        for (std::uint8_t i = 1; i <= 32; ++i) bytes.push_back(i);
        return SymmetricKey(bytes);
    }();
    return key;
}

inline CaptureRequest request(std::string raw, NoteSource source = NoteSource::mobile) {
    CaptureRequest r;
    r.raw = std::move(raw);
    r.source = source;
    return r;
}

inline IncomingAttachment file(std::string name, std::string mime, std::size_t size) {
    return IncomingAttachment{std::move(name), std::move(mime), std::vector<std::uint8_t>(size, 0x41), std::nullopt,
                              std::nullopt};
}

inline Tag tag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::nullopt, 1000.0};
}

inline std::vector<Brain> brains() {
    Brain shared = Brain::personal("brain-team", "Team", "#112233", std::nullopt, std::nullopt, 1);
    shared.sharedId = "shared-1";
    return {Brain::personal("brain-inbox", "Inbox", "#6B756E", std::nullopt, std::nullopt, 1),
            Brain::personal("brain-work", "Work", "#6B756E", std::nullopt, std::nullopt, 1),
            Brain::personal("brain-clients", "Clients", "#6B756E", std::nullopt, "brain-work", 1), shared};
}

// Settings that hold only the default check-on choice of awaits.
inline std::optional<SnapshotSettings> checkOnDefault(std::optional<std::string> choice) {
    SnapshotSettings settings;
    settings.awaitCheckOnDefault = std::move(choice);
    return settings;
}

// "<prefix>-" and a lower-case version-4 UUID.
inline bool isNewId(const std::string& id, const std::string& prefix) {
    static const text::Regex uuid(R"(^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$)");
    return id.rfind(prefix + "-", 0) == 0 && uuid.matchesWhole(std::string_view(id).substr(prefix.size() + 1));
}

// The sealed forms open back to the clear ones with the key.
inline void expectSealedTodos(const std::vector<Todo>& todos, const std::vector<StoredTodo>& stored) {
    ASSERT_EQ(todos.size(), stored.size());
    for (std::size_t i = 0; i < todos.size(); ++i) {
        EXPECT_EQ(Seal::openTodo(stored[i], dek()), todos[i]) << todos[i].title;
        EXPECT_NE(stored[i].title.data, todos[i].title);
    }
}

}  // namespace vevu::fixtures::engine
