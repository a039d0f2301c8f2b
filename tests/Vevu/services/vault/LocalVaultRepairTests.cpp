// What the store makes of a folder that is missing, damaged or older than
// the single-file vault beside it: the record it loads, the files it keeps
// aside before the first save can replace them, and the files that save
// writes. A damaged part never costs the bytes it holds, and no file ever
// holds the list of damaged keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LocalVaultFixtures.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/LogCapture.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using fixtures::localvault::recordText;
using fixtures::localvault::versionedRecord;

// The vault every case starts from (unless it plants no vault): version 2,
// signed in, recovery acknowledged, nothing to push, synced and re-read.
constexpr std::int64_t kBase = 2;

struct Paths {
    fs::path data;
    fs::path vault;
    fs::path legacy;
    [[nodiscard]] fs::path part(const std::string& name) const { return vault / (name + ".json"); }
};

void saveRecord(const Paths& paths, const LocalVaultRecord& record) {
    LocalVaultStore store(paths.data);
    store.saveLater(record);
    store.flush();
}

void plantLegacy(const Paths& paths, const std::string& text) {
    fixtures::writeText(paths.legacy, text);
    if (fs::exists(paths.part("head"))) {
        fs::last_write_time(paths.legacy, fs::last_write_time(paths.part("head")) + std::chrono::seconds(2));
    }
}

std::string legacyText(std::int64_t version) {
    return toJSONText(LocalVaultStore::encodeRecord(versionedRecord(version)));
}

// The head part with one of its keys replaced by a value of the wrong kind.
void spoilHead(const Paths& paths, const char* key) {
    JSONValue head = JSONValue::parse(fixtures::readText(paths.part("head")));
    head.objectValue()->find(key);
    JSONObject spoiled;
    for (const auto& [name, value] : *head.objectValue()) spoiled.append(name, name == key ? JSONValue("x") : value);
    fixtures::writeText(paths.part("head"), toJSONText(JSONValue(std::move(spoiled))));
}

struct RepairCase {
    const char* name;
    std::function<void(const Paths&)> plant;  // after the base vault was saved (when `baseVault`)
    bool baseVault = true;
    // The load.
    bool loads = true;
    std::int64_t revision = kBase;
    bool signedIn = true;  // an account came from the state
    bool needsPush = false;
    bool recoveryAcknowledged = true;
    std::vector<std::string> damaged{};
    bool recordSync = true;
    bool reread = true;
    std::size_t notes = 8;
    // The first save of the record loaded, unchanged.
    std::set<std::string> written{};
    // Parts whose file was kept aside, with the bytes planted in it.
    std::vector<std::string> keptAside{};
    bool legacyLeft = false;
};

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Every part of the synced hashes: what a record whose hashes did not read
// writes again, so that the files hold none.
std::set<std::string> allSyncedParts() {
    std::set<std::string> names{"synced"};
    for (const std::string_view key : VaultSnapshot::rowKeys) names.insert("synced." + std::string(key));
    return names;
}

const char* const kCorrupt = R"([{"id":"note-x","title":)";

std::vector<RepairCase> repairCases() {
    std::vector<RepairCase> cases;
    cases.push_back(
        {.name = "no folder and no single file", .plant = [](const Paths&) {}, .baseVault = false, .loads = false});
    cases.push_back({.name = "the state missing",
                     .plant = [](const Paths& p) { fs::remove(p.part("state")); },
                     .signedIn = false,
                     .needsPush = true,
                     .recoveryAcknowledged = false,
                     .written = {"state"}});
    cases.push_back({.name = "the state lacking a flag",
                     .plant =
                         [](const Paths& p) {
                             fixtures::writeText(p.part("state"),
                                                 R"({"account":{"id":"acct-1","email":"me@example.test"},)"
                                                 R"("recoveryAcknowledged":true,"conflictWipesVault":false})");
                         },
                     .signedIn = false,
                     .needsPush = true,
                     .recoveryAcknowledged = false,
                     .written = {"state"}});
    cases.push_back({.name = "the notes part missing",
                     .plant = [](const Paths& p) { fs::remove(p.part("snapshot.notes")); },
                     .damaged = {"notes"},
                     .reread = false,
                     .notes = 0,
                     .written = {"snapshot.notes", "synced.notes", "head"}});
    cases.push_back({.name = "the notes part corrupt",
                     .plant = [](const Paths& p) { fixtures::writeText(p.part("snapshot.notes"), kCorrupt); },
                     .damaged = {"notes"},
                     .reread = false,
                     .notes = 0,
                     .written = {"snapshot.notes", "synced.notes", "head"},
                     .keptAside = {"snapshot.notes"}});
    cases.push_back({.name = "a synced part corrupt",
                     .plant = [](const Paths& p) { fixtures::writeText(p.part("synced.todos"), "{\"todos:"); },
                     .written = allSyncedParts(),
                     .keptAside = {"synced.todos"}});
    cases.push_back({.name = "the head's record-sync state unreadable",
                     .plant = [](const Paths& p) { spoilHead(p, "recordSync"); },
                     .recordSync = false,
                     .written = allSyncedParts()});
    cases.push_back({.name = "the single file newer than the head",
                     .plant = [](const Paths& p) { plantLegacy(p, legacyText(5)); },
                     .revision = 5,
                     .needsPush = true,
                     .written = {}});
    cases.push_back({.name = "the single file alone",
                     .plant = [](const Paths& p) { plantLegacy(p, legacyText(4)); },
                     .baseVault = false,
                     .revision = 4,
                     .written = {}});
    cases.push_back({.name = "the single file unreadable and no head",
                     .plant = [](const Paths& p) { plantLegacy(p, R"({"snapshot":"x","needsPush":true})"); },
                     .baseVault = false,
                     .loads = false,
                     .legacyLeft = true});
    cases.push_back({.name = "a single file older than the head",
                     .plant =
                         [](const Paths& p) {
                             fixtures::writeText(p.legacy, legacyText(7));
                             fs::last_write_time(p.legacy,
                                                 fs::last_write_time(p.part("head")) - std::chrono::seconds(2));
                         },
                     .written = {}});
    return cases;
}

class LocalVaultRepairTest : public ::testing::Test {
protected:
    fixtures::TempFolder data_{"vevu-vault-repair"};
    Paths paths_{data_.path(), data_ / "Vault", data_ / "vault.json"};

    // Every file of the vault folder that is not a part (the kept ones).
    [[nodiscard]] std::vector<std::string> filesAside() const {
        std::vector<std::string> names;
        for (const std::string& name : fixtures::entryNames(paths_.vault)) {
            if (!name.ends_with(".json")) names.push_back(name);
        }
        return names;
    }

    void expectNoFileHoldsDamaged() const {
        for (const std::string& name : fixtures::entryNames(paths_.vault)) {
            EXPECT_EQ(fixtures::readText(paths_.vault / name).find("\"damaged\""), std::string::npos) << name;
        }
    }
};

TEST_F(LocalVaultRepairTest, EachDamageLoadsAsItMustAndTheFirstSaveWritesOnlyTheRepairs) {
    for (const RepairCase& c : repairCases()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(paths_.vault);
        fs::remove(paths_.legacy);
        if (c.baseVault) saveRecord(paths_, versionedRecord(kBase));
        // The bytes of each part to keep aside, as planted.
        c.plant(paths_);
        std::map<std::string, std::string> planted;
        for (const std::string& part : c.keptAside) planted[part] = fixtures::readText(paths_.part(part));

        LocalVaultStore store(paths_.data);
        const std::optional<LocalVaultRecord> loaded = store.load();
        ASSERT_EQ(loaded.has_value(), c.loads);
        EXPECT_EQ(fs::exists(paths_.legacy), c.legacyLeft);
        if (!loaded) {
            EXPECT_FALSE(fs::exists(paths_.vault)) << "nothing is written";
            continue;
        }
        ASSERT_TRUE(loaded->snapshot.has_value());
        EXPECT_EQ(loaded->snapshot->revision, c.revision);
        EXPECT_EQ(loaded->account.has_value(), c.signedIn);
        EXPECT_EQ(loaded->needsPush, c.needsPush);
        EXPECT_EQ(loaded->recoveryAcknowledged, c.recoveryAcknowledged);
        EXPECT_FALSE(loaded->conflictWipesVault);
        EXPECT_EQ(loaded->damaged, c.damaged);
        EXPECT_EQ(loaded->snapshot->notes.size(), c.notes);
        ASSERT_EQ(loaded->recordSync.has_value(), c.recordSync);
        if (loaded->recordSync) {
            EXPECT_EQ(loaded->recordSync->reread.has_value(), c.reread);
        }

        // Kept aside before any save, bytes and all.
        const std::vector<std::string> aside = filesAside();
        ASSERT_EQ(aside.size(), c.keptAside.size());
        for (std::size_t i = 0; i < aside.size(); ++i) {
            EXPECT_TRUE(aside[i].starts_with(c.keptAside[i] + ".json.damaged-")) << aside[i];
            EXPECT_EQ(fixtures::readText(paths_.vault / aside[i]), planted[c.keptAside[i]]);
        }

        store.saveLater(*loaded);
        store.flush();
        std::set<std::string> written;
        for (const auto& [name, bytes] : store.store().lastSaveBytes()) written.insert(name);
        EXPECT_EQ(written, c.written);
        expectNoFileHoldsDamaged();

        // Once saved, the vault reads whole again.
        LocalVaultStore next(paths_.data);
        const std::optional<LocalVaultRecord> again = next.load();
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->damaged, std::vector<std::string>{});
        EXPECT_EQ(recordText(*again),
                  recordText(*loaded).substr(0, recordText(*loaded).find(" damaged:")) + " damaged:");
    }
}

TEST_F(LocalVaultRepairTest, TheSingleFileNewerThanTheHeadReplacesTheSplitFiles) {
    saveRecord(paths_, versionedRecord(kBase));
    plantLegacy(paths_, legacyText(5));

    const std::optional<LocalVaultRecord> migrated = LocalVaultStore(paths_.data).load();
    ASSERT_TRUE(migrated.has_value());
    EXPECT_EQ(recordText(*migrated), recordText(versionedRecord(5)));
    EXPECT_FALSE(fs::exists(paths_.legacy));

    const std::optional<LocalVaultRecord> next = LocalVaultStore(paths_.data).load();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(recordText(*next), recordText(versionedRecord(5)));
}

// A head that does not read leaves the folder without a vault. Every part is
// kept aside (the head too, so the folder no longer counts as a vault) before
// a save could replace what the other parts still hold.
TEST_F(LocalVaultRepairTest, AnUnreadableHeadKeepsEveryPartAsideAndLoadsAsNoVault) {
    const std::vector<std::pair<const char*, std::function<void(const Paths&)>>> heads = {
        {"a snapshot that does not read", [](const Paths& p) { spoilHead(p, "snapshot"); }},
        {"not JSON", [](const Paths& p) { fixtures::writeText(p.part("head"), "{\"snapshot\":{\"revis"); }},
        {"not an object", [](const Paths& p) { fixtures::writeText(p.part("head"), "[]"); }},
    };
    for (const auto& [what, spoil] : heads) {
        SCOPED_TRACE(what);
        fs::remove_all(paths_.vault);
        saveRecord(paths_, versionedRecord(kBase));
        // An older single file does not come back either.
        fixtures::writeText(paths_.legacy, legacyText(1));
        fs::last_write_time(paths_.legacy, fs::last_write_time(paths_.part("head")) - std::chrono::seconds(2));
        spoil(paths_);
        std::map<std::string, std::string> before;
        for (const std::string& name : fixtures::entryNames(paths_.vault)) {
            before[name.substr(0, name.size() - 5)] = fixtures::readText(paths_.vault / name);
        }
        ASSERT_EQ(before.size(), 45u);

        fixtures::LogCapture log;
        LocalVaultStore store(paths_.data);
        EXPECT_FALSE(store.load().has_value());

        const std::vector<std::string> aside = filesAside();
        EXPECT_EQ(aside.size(), before.size());
        EXPECT_EQ(fixtures::entryNames(paths_.vault).size(), before.size()) << "no part is left in place";
        for (const std::string& name : aside) {
            const std::string part = name.substr(0, name.find(".json.damaged-"));
            ASSERT_TRUE(before.contains(part)) << name;
            EXPECT_EQ(fixtures::readText(paths_.vault / name), before[part]) << name;
        }
        // One line, naming the files and nothing they hold.
        const std::string text = log.text();
        EXPECT_EQ(occurrences(text, "[vault]"), 1u) << text;
        EXPECT_NE(text.find("head.json.damaged-"), std::string::npos) << text;
        for (const char* secret : {"ingest-secret-token", "me@example.test", "note-1", "ZGF0YQ=="}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        }

        // The next launch sees no vault either, and a save starts afresh.
        LocalVaultStore next(paths_.data);
        EXPECT_FALSE(next.load().has_value());
        next.saveLater(versionedRecord(9));
        next.flush();
        EXPECT_EQ(next.store().lastSaveBytes().size(), 45u);
        EXPECT_EQ(filesAside().size(), before.size()) << "the kept files survive the save";
    }
}

}  // namespace
}  // namespace vevu
