// The synced-rows map split into one part per collection and put back
// together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedParts.hpp"
#include "storage/SyncedRowFiles.hpp"

namespace vevu {
namespace {

using fixtures::storage::encodeAll;
using SyncedRowFiles::SyncedRows;
using Names = std::vector<std::string>;

TEST(SyncedRowFiles, ARecordKeysCollectionIsTheTextBeforeItsFirstColon) {
    // The "::notes:x" row shows that a leading "::" does not count as the first colon, so the key
    // still belongs to "notes". A key without a colon is its own collection, while ":" and "" both
    // give the empty name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"notes:note-1", "notes"},
        {"notes:a:b", "notes"},
        {"::notes:x", "notes"},
        {"vault", "vault"},
        {":", ""},
        {"", ""},
    };
    for (const auto& [key, collection] : cases) EXPECT_EQ(SyncedRowFiles::collectionOf(key), collection) << key;
}

TEST(SyncedRowFiles, EntriesGoToTheirCollectionsPartOrToTheRest) {
    // Each entry takes a different route: a plain key, a key with a leading "::", a key whose
    // collection is not listed, and a key without a colon. "tags" is listed but has no entry.
    const SyncedRows rows{{"notes:n1", "h1"}, {"::notes:n2", "h2"}, {"todos:t1", "h3"}, {"vault", "h4"}};
    const std::vector<VaultFilePart> parts = SyncedRowFiles::parts(rows, {"notes", "tags"});

    // One part per listed collection, in list order, then the rest. "tags" gets a part although it
    // is empty, so restore can take a missing collection part as a loss.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "synced.notes");
    // Parts keep the full keys, prefix included, so restore can merge them without rebuilding any
    // key. The "::" key comes first because ':' sorts before 'n'.
    EXPECT_EQ(parts[0].encode(), R"({"::notes:n2":"h2","notes:n1":"h1"})");
    EXPECT_EQ(parts[1].name, "synced.tags");
    EXPECT_EQ(parts[1].encode(), "{}");
    EXPECT_EQ(parts[2].name, "synced");
    EXPECT_EQ(parts[2].encode(), R"({"todos:t1":"h3","vault":"h4"})");

    // "vault" has a part of its own once it is listed.
    EXPECT_EQ(SyncedRowFiles::parts(rows, {"vault"})[0].encode(), R"({"vault":"h4"})");
}

TEST(SyncedRowFiles, WithoutAMapTheRestIsNull) {
    // Only the rest can say that there was no map: the collection parts are "{}" both here and for
    // an empty map.
    const std::vector<VaultFilePart> parts = SyncedRowFiles::parts(std::nullopt, {"notes"});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].encode(), "{}");
    EXPECT_EQ(parts[1].encode(), "null");
    // An empty map is not the same as none.
    EXPECT_EQ(SyncedRowFiles::parts(SyncedRows{}, {"notes"})[1].encode(), "{}");
    // A store skips a part whose value it remembers as saved, so the values must differ too, not
    // just the bytes. Otherwise going from no map to an empty one would leave "null" on disk.
    EXPECT_FALSE(parts[1].value == SyncedRowFiles::parts(SyncedRows{}, {"notes"})[1].value);
}

TEST(SyncedRowFiles, PartsReadBackAsTheMap) {
    const SyncedRows rows{{"notes:n1", "h1"}, {"todos:t1", "h2"}, {"vault", "h3"}};
    // "tags" has no entries, so the round trip also covers an empty collection part, and "vault"
    // has to come back from the rest.
    const Names collections{"notes", "todos", "tags"};
    EXPECT_EQ(SyncedRowFiles::restore(encodeAll(SyncedRowFiles::parts(rows, collections)), collections, {}), rows);
}

TEST(SyncedRowFiles, OneLossMakesTheWholeMapAbsentUnlessItsCollectionIsDropped) {
    // The intact starting point: each case below replaces or removes exactly one of these parts.
    const LoadedParts good{{"synced", R"({"vault":"h3"})"},
                           {"synced.notes", R"({"notes:n1":"h1"})"},
                           {"synced.todos", R"({"todos:t1":"h2"})"}};
    const Names collections{"notes", "todos"};
    struct Case {
        std::string label;
        std::string part;
        std::optional<std::string> bytes;  // none: the part is missing
        Names dropping;
        std::optional<SyncedRows> expected;
    };
    const SyncedRows withoutNotes{{"todos:t1", "h2"}, {"vault", "h3"}};
    // Without one part the remaining rows would pass for a complete map, so restore gives none at
    // all. Only a collection named in `dropping` may be lost, and then just its own rows go.
    const std::vector<Case> cases{
        {"rest null", "synced", "null", {}, std::nullopt},
        {"rest missing", "synced", std::nullopt, {}, std::nullopt},
        {"rest a list", "synced", "[]", {}, std::nullopt},
        {"rest with a number", "synced", R"({"vault":3})", {}, std::nullopt},
        {"collection missing", "synced.notes", std::nullopt, {}, std::nullopt},
        {"collection null", "synced.notes", "null", {}, std::nullopt},
        {"collection truncated", "synced.notes", R"({"notes:n1":"h)", {}, std::nullopt},
        {"collection empty file", "synced.notes", "", {}, std::nullopt},
        {"dropped and missing", "synced.notes", std::nullopt, {"notes"}, withoutNotes},
        {"dropped and damaged", "synced.notes", "garbage", {"notes"}, withoutNotes},
    };
    for (const Case& c : cases) {
        LoadedParts loaded = good;
        if (c.bytes) {
            // Empty bytes differ from none: the "collection empty file" case stores "" and so
            // tests a file that exists but does not parse.
            loaded[c.part] = *c.bytes;
        } else {
            loaded.erase(c.part);
        }
        EXPECT_EQ(SyncedRowFiles::restore(loaded, collections, c.dropping), c.expected) << c.label;
    }
}

TEST(SyncedRowFiles, WithNoCollectionsOnlyTheRestIsRead) {
    // The damaged "synced.notes" does no harm here, because restore looks only at the rest and the
    // parts of the collections it is given.
    const LoadedParts loaded{{"synced", R"({"vault":"h3"})"}, {"synced.notes", "garbage"}};
    EXPECT_EQ(SyncedRowFiles::restore(loaded, {}, {}), (SyncedRows{{"vault", "h3"}}));
}

TEST(SyncedRowFiles, UnreadablePartsAreThoseRestoreWouldReadAndCannot) {
    // "synced" holds a readable "null", "synced.notes" has a number where a string belongs,
    // "synced.tags" is cut off but dropped, and "people" has no part at all.
    const LoadedParts loaded{{"synced", "null"},
                             {"synced.notes", R"({"notes:n1":1})"},
                             {"synced.todos", R"({"todos:t1":"h2"})"},
                             {"synced.tags", "{"}};
    // Only "synced.notes" is reported. A missing part such as that of "people" makes restore fail
    // too, but there are no bytes to call unreadable.
    EXPECT_EQ(SyncedRowFiles::unreadable(loaded, {"notes", "todos", "tags", "people"}, {"tags"}),
              Names{"synced.notes"});
    EXPECT_EQ(SyncedRowFiles::unreadable({{"synced", "[]"}}, {}, {}), Names{"synced"});
}

}  // namespace
}  // namespace vevu
