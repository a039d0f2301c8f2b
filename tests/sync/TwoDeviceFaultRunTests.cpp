// Two devices of one account edit one vault with the core's writes and sync
// it through the fake service while a seeded schedule plants faults:
// connections dropped before and after a write takes effect, answers cut
// off halfway or too slow to wait for, rate limits short and long, failing
// answers, a write answered 2xx or 409 without saying what became of it,
// slow answers, the other device writing between a pull and a push, a
// device that skips a round, the service restarted from its state folder.
// After a few rounds without faults, both devices and the service's log
// must hold, for every row an edit touched, what the newest edit of that row
// left: that version, or no row.
//
// VEVU_TWO_DEVICE_RUN="<seeds>x<rounds>" sizes the run (3x100 by default);
// each seed prints its figures.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TwoDeviceFixture.hpp"
#include "model/RichText.hpp"
#include "support/KeyFixtures.hpp"
#include "support/LogCapture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "writes/NoteWrites.hpp"
#include "writes/TodoWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::fixtures {
namespace {

using Device = TwoDevices::Device;

// A request that makes no progress for this long fails: short, so that an
// answer held back longer is a time-out without slowing the run much.
constexpr double kTimeoutSeconds = 3;

struct RunSize {
    unsigned seeds = 3;
    int rounds = 100;
};

// "<seeds>x<rounds>" from VEVU_TWO_DEVICE_RUN; the default for anything
// else.
RunSize runSize() {
    RunSize size;
    const char* given = std::getenv("VEVU_TWO_DEVICE_RUN");
    if (!given) return size;
    const std::string_view text(given);
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return size;
    RunSize read;
    const auto seeds = std::from_chars(text.data(), text.data() + x, read.seeds);
    const auto rounds = std::from_chars(text.data() + x + 1, text.data() + text.size(), read.rounds);
    const bool whole = seeds.ec == std::errc() && seeds.ptr == text.data() + x && rounds.ec == std::errc() &&
                       rounds.ptr == text.data() + text.size();
    return whole && read.seeds > 0 && read.rounds > 0 ? read : size;
}

const SymmetricKey& vaultKey() {
    static const SymmetricKey key = keyOf(7);
    return key;
}

// A sealed envelope whose bytes tell blobs apart.
JSONValue envelopeOf(const std::string& seed) {
    std::string bytes;
    for (char c : seed) bytes += static_cast<char>('A' + (static_cast<unsigned char>(c) % 26));
    return JSONValue::parse(R"({"v":1,"iv":"aXY=","data":")" + bytes + "AAAA" + R"("})");
}

template <class Rows>
std::optional<std::string> anyId(const Rows& rows, std::mt19937& random) {
    if (rows.empty()) return std::nullopt;
    return rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(random)].id;
}

std::string_view idOf(const JSONValue& row) {
    const JSONValue* id = row.find("id");
    return id && id->stringValue() ? std::string_view(*id->stringValue()) : std::string_view();
}

template <class Row>
std::string_view idOf(const Row& row) {
    return row.id;
}

// The keys of the rows of one list that differ between two vaults, a row
// on one side only included.
template <class Rows>
void addChangedRows(StringSet& keys, std::string_view list, const Rows& before, const Rows& after) {
    using Row = typename Rows::value_type;
    std::map<std::string_view, const Row*> held;
    for (const Row& row : before) held.emplace(idOf(row), &row);
    for (const Row& row : after) {
        const auto found = held.find(idOf(row));
        if (found == held.end() || !(*found->second == row)) keys.insert(RecordChanges::key(list, idOf(row)));
        if (found != held.end()) held.erase(found);
    }
    for (const auto& [id, row] : held) keys.insert(RecordChanges::key(list, id));
}

template <class Rows>
void addChangedRows(StringSet& keys, std::string_view list, const std::optional<Rows>& before,
                    const std::optional<Rows>& after) {
    addChangedRows(keys, list, before.value_or(Rows{}), after.value_or(Rows{}));
}

// The keys of the rows the writes of this run change, found by comparing
// rows rather than hashing every row of the vault.
StringSet changedRows(const VaultSnapshot& before, const VaultSnapshot& after) {
    StringSet keys;
    addChangedRows(keys, "brains", before.brains, after.brains);
    addChangedRows(keys, "notes", before.notes, after.notes);
    addChangedRows(keys, "todos", before.todos, after.todos);
    addChangedRows(keys, "attachments", before.attachments, after.attachments);
    addChangedRows(keys, "deletedNotes", before.deletedNotes, after.deletedNotes);
    addChangedRows(keys, "deletedTodos", before.deletedTodos, after.deletedTodos);
    addChangedRows(keys, "deletedAttachments", before.deletedAttachments, after.deletedAttachments);
    addChangedRows(keys, "people", before.people, after.people);
    return keys;
}

class TwoDeviceFaultRun : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        // Both devices start from the same two brains.
        for (Device& device : devices.devices()) {
            write(device, [](VaultSnapshot snapshot) {
                return changed(std::move(snapshot), [](JSONObject& document) {
                    JSONArray& brains = TwoDevices::listOf(document, "brains");
                    for (const char* id : {"brain-keep", "brain-old"}) {
                        brains.push_back(JSONValue::parse(R"({"id":")" + std::string(id) +
                                                          R"(","name":"Work","color":"#112233","createdAt":1})"));
                    }
                });
            });
        }
    }

    // The vault changed through its JSON document.
    static VaultSnapshot changed(VaultSnapshot snapshot, const std::function<void(JSONObject&)>& change) {
        JSONValue document = snapshot.toJSON();
        change(*document.objectValue());
        return VaultSnapshot::fromJSON(std::move(document));
    }

    // One write of the device at the next millisecond; the rows it changed
    // are noted with what it left of them.
    void write(Device& device, const std::function<VaultSnapshot(VaultSnapshot)>& change) {
        devices.clock += 1;
        VaultSnapshot after = change(device.snapshot);
        const StringSet changed = changedRows(device.snapshot, after);
        if (changed.empty()) return;
        RecordChanges::Synced rows;
        RecordChanges::settle(changed, after, rows);
        for (const std::string& key : changed) {
            const auto row = rows.find(key);
            newest_[key] = row == rows.end() ? std::nullopt : std::optional(row->second);
        }
        device.snapshot = std::move(after);
        ++edits_;
    }

    // One edit of the user's, drawn from the schedule.
    void randomEdit(Device& device, std::mt19937& random) {
        const SymmetricKey& key = vaultKey();
        const double& now = devices.clock;
        const std::string n = std::to_string(++ids_);
        const auto note = anyId(device.snapshot.notes, random);
        const auto todo = anyId(device.snapshot.todos, random);
        switch (std::uniform_int_distribution<int>(0, 11)(random)) {
            case 0:
            case 1:
                return write(device, [&](VaultSnapshot snapshot) {
                    Note made = blankNote("note-" + n);
                    made.title = "Note " + n;
                    made.plainText = made.title;
                    made.body = RichText::plainToDoc(made.plainText);
                    made.brainId = "brain-keep";
                    made.createdAt = now;
                    made.updatedAt = now;
                    return VaultWrites::put(made, std::move(snapshot), key);
                });
            case 2:
                if (!note) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    const std::string text = "Edit " + n;
                    return VaultWrites::updateNote(*note, text, text, std::nullopt, std::move(snapshot), key, now);
                });
            case 3:
                if (!note) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    return VaultWrites::deleteNote(*note, random() % 2 == 0, std::move(snapshot), key, now);
                });
            case 4:
            case 5:
                if (!note) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    return VaultWrites::makeTodo(*note, "Step " + n, std::move(snapshot), key, now).snapshot;
                });
            case 6:
                if (!todo) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    TodoChange change;
                    change.title = "Todo " + n;
                    return VaultWrites::updateTodo(*todo, change, std::move(snapshot), key, now, newYork());
                });
            case 7:
                if (!todo) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    return VaultWrites::completeTodo(*todo, std::move(snapshot), key, now, newYork());
                });
            case 8:
                if (!todo) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    return VaultWrites::reopenTodo(*todo, std::move(snapshot), key, now);
                });
            case 9:
                if (!todo) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    return VaultWrites::deleteTodo(*todo, std::move(snapshot), key, now);
                });
            case 10:
                if (!note) return;
                return write(device, [&](VaultSnapshot snapshot) {
                    std::vector<IncomingAttachment> files{
                        IncomingAttachment{"file-" + n + ".txt", "text/plain",
                                           std::vector<std::uint8_t>(n.begin(), n.end()), std::nullopt, std::nullopt}};
                    VaultWrites::AddedFiles added =
                        VaultWrites::addFiles(std::move(files), *note, std::move(snapshot), key, now);
                    for (const StoredAttachment& attachment : added.added) attachments_.push_back(attachment.id);
                    return std::move(added.snapshot);
                });
            default:
                return write(device, [&](VaultSnapshot snapshot) { return withPerson(std::move(snapshot), n, now); });
        }
    }

    // A person whose avatar travels as a blob.
    VaultSnapshot withPerson(VaultSnapshot snapshot, const std::string& n, double now) {
        const std::string avatar = "pa-" + n;
        avatars_.push_back(avatar);
        JSONObject person{{"id", JSONValue("person-" + n)}, {"name", JSONValue("Ada")}, {"updatedAt", JSONValue(now)}};
        person.set("avatar", JSONValue(JSONObject{
                                 {"id", JSONValue(avatar)}, {"blob", JSONValue(true)}, {"data", envelopeOf(avatar)}}));
        return changed(std::move(snapshot), [&](JSONObject& document) {
            TwoDevices::listOf(document, "people").push_back(JSONValue(std::move(person)));
        });
    }

    // A fault for the next requests, drawn from the schedule.
    void plantFault(std::mt19937& random) {
        ++faults_;
        FakeServiceProcess& fake = devices.fake();
        const auto writes = [] { return FakeSwitchPlan("/v1/sync/records").method("PUT"); };
        // A restart and a time-out cost seconds: each is drawn half as often
        // as the rest.
        switch (const int kind = std::uniform_int_distribution<int>(0, 27)(random); kind < 26 ? kind / 2 : kind) {
            case 0: fake.addSwitch(writes().count(2).dropBefore()); return;
            case 1: fake.addSwitch(writes().count(2).dropAfter()); return;
            case 2: fake.addSwitch(writes().cutAnswer()); return;
            case 3: fake.addSwitch(FakeSwitchPlan("/v1/sync/records?").method("GET").cutAnswer()); return;
            case 4: fake.addSwitch(writes().status(429).header("Retry-After", "1")); return;
            case 5: fake.addSwitch(FakeSwitchPlan("/v1/sync").status(429).header("Retry-After", "40")); return;
            case 6: fake.addSwitch(FakeSwitchPlan("/v1/sync").status(503).header("Retry-After", "2")); return;
            case 7: fake.addSwitch(FakeSwitchPlan("/v1/sync").status(503).header("Retry-After", "90")); return;
            case 8:
                fake.addSwitch(
                    FakeSwitchPlan("/v1/sync/records").skip(1).status(500).json(JSONObject{{"error", "Broken."}}));
                return;
            case 9: fake.addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(3).status(500)); return;
            case 10: fake.addSwitch(writes().status(409).json(JSONObject{{"error", "Busy."}})); return;
            case 11: fake.addSwitch(writes().status(200).json(JSONObject{{"ok", true}})); return;
            case 12: fake.addSwitch(FakeSwitchPlan("/v1/sync").count(3).delay(0.1)); return;
            case 26: devices.restartService(); return;
            default: fake.addSwitch(writes().delayAfter(kTimeoutSeconds + 1)); return;
        }
    }

    // Rounds of edits and faults, then rounds without faults.
    void run(unsigned seed, int rounds) {
        std::mt19937 random(seed);
        for (int round = 0; round < rounds; ++round) {
            devices.clock += 1000;
            Device& first = devices[random() % 2];
            Device& second = &first == &devices[0] ? devices[1] : devices[0];
            for (int edits = std::uniform_int_distribution<int>(1, 3)(random); edits > 0; --edits) {
                randomEdit(random() % 2 == 0 ? first : second, random);
            }
            if (round == 10) {
                write(second, [](VaultSnapshot snapshot) {
                    return changed(std::move(snapshot), [](JSONObject& document) {
                        TwoDevices::removeRow(TwoDevices::listOf(document, "brains"), "brain-old");
                    });
                });
            }
            if (random() % 3 == 0) plantFault(random);
            if (random() % 3 == 0) {
                // The other device writes between this one's pull and push:
                // the push meets a conflict.
                try {
                    TwoDevices::pull(first);
                    randomEdit(second, random);
                    (void)devices.sync(second);
                    TwoDevices::push(first);
                } catch (const IdentityClientError&) {
                } catch (const http::HttpExchangeError&) {
                } catch (const RecordSyncError&) {}
            } else {
                // Now and then a device sits a round out, which leaves the
                // other's changes longer unseen.
                for (Device* device : {&first, &second}) {
                    if (random() % 4 != 0) (void)devices.sync(*device);
                }
            }
            devices.fake().clearSwitches();
        }
        // Past the rest of every failed blob, then rounds without faults.
        for (int round = 0; round < 3; ++round) {
            devices.clock += RecordSyncEngine::blobRetryAfter + 1000;
            for (Device& device : devices.devices()) EXPECT_TRUE(devices.sync(device)) << "round " << round;
        }
        for (Device& device : devices.devices()) TwoDevices::pull(device);
    }

    // "<holder> <record key>" for every row that a device or the service
    // holds otherwise than the newest edit of it left it.
    std::vector<std::string> lostRows() {
        const std::vector<std::pair<std::string, RecordChanges::Synced>> holders = {
            {"device 0", RecordChanges::hashes(devices[0].snapshot)},
            {"device 1", RecordChanges::hashes(devices[1].snapshot)},
            {"service", devices.rowsOnService()},
        };
        std::vector<std::string> lost;
        for (const auto& [holder, rows] : holders) {
            for (const auto& [key, hash] : newest_) {
                const auto held = rows.find(key);
                const bool kept = hash ? held != rows.end() && held->second == *hash : held == rows.end();
                if (!kept) lost.push_back(holder + " " + key);
            }
        }
        return lost;
    }

    void expectNewestEverywhere(unsigned seed, int rounds) {
        const std::vector<std::string> lost = lostRows();
        std::cout << "seed " << seed << ": " << rounds << " rounds, " << edits_ << " edits, " << faults_ << " faults, "
                  << newest_.size() << " rows, " << lost.size() << " rows lost\n";
        for (const std::string& row : lost) ADD_FAILURE() << "lost: " << row;

        const RecordChanges::Synced onService = devices.rowsOnService();
        for (std::size_t i = 0; i < devices.devices().size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            const Device& device = devices[i];
            EXPECT_EQ(RecordChanges::hashes(device.snapshot), onService);
            ASSERT_TRUE(device.state.syncedRows);
            EXPECT_TRUE(
                RecordChanges::pending(device.snapshot, *device.state.syncedRows, devices.clock).records.empty());
            EXPECT_TRUE(device.lastWaiting.empty());
        }
        // The bytes of every attachment kept and of every avatar are on the
        // service.
        const JSONValue listed = devices.fake().control("GET", "/_fake/blobs/" + devices.accountId());
        for (const std::string& id : attachments_) {
            const auto row = newest_.find("attachments:" + id);
            if (row != newest_.end() && row->second) {
                EXPECT_TRUE(listed.find("blobs")->find(id)) << id;
            }
        }
        for (const std::string& id : avatars_) EXPECT_TRUE(listed.find("blobs")->find(id)) << id;
    }

    TempFolder folder{"vevu-fault-run"};
    TwoDevices devices{folder / "state", kTimeoutSeconds};
    // Record key -> the hash of the row the newest edit left, none when it
    // left no row.
    std::map<std::string, std::optional<std::string>> newest_;
    std::vector<std::string> attachments_;
    std::vector<std::string> avatars_;
    int ids_ = 0;
    int edits_ = 0;
    int faults_ = 0;
};

TEST_P(TwoDeviceFaultRun, BothDevicesAndTheServiceEndWithWhatTheNewestEditOfEveryRowLeft) {
    const int rounds = runSize().rounds;
    run(GetParam(), rounds);
    expectNewestEverywhere(GetParam(), rounds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceFaultRun, ::testing::Range(1U, 1U + runSize().seeds));

// A short run with the log at its most verbose: no session token, upload
// handle or storage address reaches it.
class TwoDeviceFaultRunLog : public TwoDeviceFaultRun {};

TEST_P(TwoDeviceFaultRunLog, TheMostVerboseLogHoldsNoCredential) {
    const LogCapture log(log::Level::debug);
    run(GetParam(), 24);
    expectNewestEverywhere(GetParam(), 24);
    for (const std::string& session : devices.sessions()) EXPECT_FALSE(log.contains(session));
    std::size_t handles = 0;
    for (const CapturedRequest& request : devices.fake().requests()) {
        if (request.path.starts_with("/storage/")) {
            ++handles;
            EXPECT_FALSE(log.contains(request.path.substr(request.path.rfind('/') + 1))) << "a storage address";
        }
        if (request.path.ends_with("/confirm")) {
            const JSONValue body = JSONValue::parse(request.body);
            const JSONValue* upload = body.find("upload");
            ASSERT_TRUE(upload && upload->stringValue());
            EXPECT_FALSE(log.contains(*upload->stringValue())) << "an upload handle";
        }
    }
    EXPECT_GT(handles, 0U) << "blobs went up by ticket";
}

INSTANTIATE_TEST_SUITE_P(Seed, TwoDeviceFaultRunLog, ::testing::Values(1000U));

}  // namespace
}  // namespace vevu::fixtures
