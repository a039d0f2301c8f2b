// A small vault to show and test screens with: three brains, two tags, a
// person, four thoughts, a todo and an await, sealed with a fixed key and
// stamped from a pinned time. No GoogleTest: the gallery builds its samples
// from it too.
//
//     VaultSnapshot snapshot = fixtures::sampleVault(fixtures::sampleVaultKey(), now);
#pragma once

#include <string_view>

#include "model/VaultSnapshot.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::fixtures {

// The ids of the seeded rows, for samples that open or select one.
namespace sample {
inline constexpr std::string_view inboxBrain = "brain-inbox";
inline constexpr std::string_view workBrain = "brain-sample-work";
inline constexpr std::string_view homeBrain = "brain-sample-home";
inline constexpr std::string_view plansTag = "tag-sample-plans";
inline constexpr std::string_view ideasTag = "tag-sample-ideas";
inline constexpr std::string_view miaPerson = "person-sample-mia";
inline constexpr std::string_view offsiteNote = "note-sample-offsite";
inline constexpr std::string_view groceriesNote = "note-sample-groceries";
inline constexpr std::string_view readingNote = "note-sample-reading";
inline constexpr std::string_view ideaNote = "note-sample-idea";
inline constexpr std::string_view venueTodo = "todo-sample-venue";
inline constexpr std::string_view quoteAwait = "todo-sample-quote";
inline constexpr std::string_view accountEmail = "sam@example.com";
inline constexpr std::string_view recoveryCode = "VEVU-7K2M-Q9XD-4HTR-PL3W-8NCE-ZA6F";
}  // namespace sample

// The key the sample vault is sealed with.
[[nodiscard]] const crypto::SymmetricKey& sampleVaultKey();

// The sample vault with every row made `nowMs` or a little before it; the
// newest thought first.
[[nodiscard]] VaultSnapshot sampleVault(const crypto::SymmetricKey& key, double nowMs);

}  // namespace vevu::fixtures
