// The nudge sync against the fake ingest service over loopback: each call
// to the service runs on a worker thread of its own and the sync resumes on
// the main executor, which the test thread pumps.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ReminderTestSupport.hpp"
#include "identity/VevuAccount.hpp"
#include "inlets/ingest/IngestTestSupport.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "reminders/NudgeSync.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using Entry = NudgeRetryQueue::Entry;
using Entries = std::vector<Entry>;
using fixtures::FakeSwitchPlan;
using fixtures::reminders::kHour;
using fixtures::reminders::kPhone;

// The half millisecond makes the cut to whole milliseconds visible, since times built on this
// value carry a fraction until they are sent.
constexpr double kNudgeNow = 1'800'000'000'000.5;

// A todo with a due nudge an hour ahead, texted.
Todo dueTodo(std::string id) {
    // Text, a time after kNudgeNow and the status "pending" together make this nudge still owed in
    // a retry; the retry tests change one of them at a time.
    Todo todo;
    todo.id = std::move(id);
    todo.title = "Pay rent";
    todo.brainId = "brain-inbox";
    todo.nudgeText = "Rent is due";
    todo.nudgeAt = kNudgeNow + kHour + 0.9;
    todo.nudgeChannel = "sms";
    todo.nudgeStatus = "pending";
    return todo;
}

// An await waited on, checked on in two hours, nudged by e-mail.
Todo activeAwait(std::string id) {
    // The kind "await", the waiting status and a followUpAt are all needed before a chase is sent.
    // No channel is set, so the route falls back to e-mail unless a test chooses another.
    Todo todo;
    todo.id = std::move(id);
    todo.title = "Lease from Sam";
    todo.brainId = "brain-inbox";
    todo.kind = "await";
    todo.status = TodoStatus::waiting();
    todo.followUpAt = kNudgeNow + 2 * kHour;
    return todo;
}

// One call of the retry's posted handler. The id is the one the service returned, not the one the
// app sent with the request.
struct Posted {
    std::string todoId;
    bool chase;
    std::string id;
    bool operator==(const Posted&) const = default;
};

// Runs the sync with a real client against the fake service. State passes between calls through
// two places: defaults, which holds the saved queue, and the fake service, which holds the
// accepted nudges and records the requests. The answers come back through main, so nothing
// completes until idOf or finish pumps it.
class NudgeSyncTest : public fixtures::ingest::IngestTest {
protected:
    // The base setup runs before the user is built from its account. Having both an e-mail address
    // and a verified phone gives the user a route for e-mail as well as for text messages.
    void SetUp() override {
        IngestTest::SetUp();
        VevuAccount signedIn;
        signedIn.id = account.accountId;
        signedIn.email = "anna@example.test";
        signedIn.phone = kPhone;
        signedIn.phoneVerified = true;
        user = signedIn;
        client = makeClient();
    }

    // Each call makes a fresh NudgeSync, which is a temporary in these tests and gone before main
    // is pumped. Work under way must therefore not depend on that object, and whatever one call
    // leaves for the next has to be in defaults.
    NudgeSync sync() {
        return NudgeSync(
            client, defaults,
            [this](const std::optional<std::string>& channel) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                // The user is read when the route is picked, so a test that resets it changes the
                // next call.
                return ReminderRoute::pick(channel, user);
            },
            main.port(), [this](exec::Task task) { workers.emplace_back(std::move(task)); });
    }

    // Starts an operation that answers an id and pumps the main executor
    // until it has.
    template <class Start>
    std::optional<std::string> idOf(Start start) {
        // A flag of its own is needed because an operation may answer with no id, which would
        // otherwise look the same as no answer yet.
        bool answered = false;
        std::optional<std::string> id;
        start([&](std::optional<std::string> given) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            id = std::move(given);
            answered = true;
        });
        EXPECT_TRUE(main.runUntil([&] { return answered; }, 20s));
        return id;
    }

    template <class Start>
    void finish(Start start) {
        // The counterpart of idOf for operations that end without a value, such as cancel and
        // retry.
        bool done = false;
        start([&] { done = true; });
        EXPECT_TRUE(main.runUntil([&] { return done; }, 20s));
    }

    // Reads the saved form anew each time, so the tests see what a later launch would load.
    Entries queued() const { return NudgeRetryQueue::load(defaults).entries; }
    // Replaces the whole saved queue instead of adding to it.
    void queue(Entries entries) { NudgeRetryQueue{std::move(entries)}.save(defaults); }

    // The count is far above the number of calls a test makes, so nudge requests keep failing
    // until clearSwitches. Registrations and cancels share this path and fail alike.
    static void failNudges() { fake().addSwitch(FakeSwitchPlan("/v1/nudge").count(1000).status(503)); }

    // Bodies in the order the service recorded them, including those it answered with an error.
    // This shows what was sent, while heldNudges shows what was accepted.
    static std::vector<JSONObject> nudgeBodies() {
        std::vector<JSONObject> bodies;
        for (const auto& request : fake().requests()) {
            if (request.path == "/v1/nudge") bodies.push_back(*JSONValue::parse(request.body).objectValue());
        }
        return bodies;
    }

    // The nudges the service holds, by the id it gave them.
    std::map<std::string, JSONObject> heldNudges() const {
        std::map<std::string, JSONObject> held;
        for (const JSONValue& nudge : nudges()) {
            held[JSONObjectReader(nudge).required<std::string>("id")] = *nudge.objectValue();
        }
        return held;
    }

    // A retry over these todos, whose ids saveId keeps on them.
    void retry(std::map<std::string, Todo>& todos, bool keepIds = true) {
        NudgeSync::RetryHandlers handlers{
            .todo = [&](const std::string& id) -> std::optional<Todo> {
                const auto found = todos.find(id);
                if (found == todos.end()) return std::nullopt;
                return found->second;
            },
            .chaseText = [](const Todo& await,
                            double at) { return "Check on " + await.title + " at " + std::to_string(at); },
            .saveId =
                [&, keepIds](const std::string& id, bool chase, const std::string& made) {
                    if (!keepIds) return false;
                    (chase ? todos.at(id).chaseIngestId : todos.at(id).ingestId) = made;
                    return true;
                },
            .posted =
                [this](const std::string& id, bool chase, const std::string& returned, exec::Task next) {
                    EXPECT_EQ(std::this_thread::get_id(), mainThread);
                    // Records the call and then runs the continuation at once, which hands control
                    // back to the retry.
                    posted.push_back({id, chase, returned});
                    next();
                },
        };
        finish([&](auto done) { sync().retry(handlers, kNudgeNow, done); });
    }

    // Taken when the fixture is built, on the thread that also pumps main. The callbacks compare
    // against it to show that they do not run on a worker.
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<VevuAccount> user;
    MemorySettingsStore defaults;
    exec::ManualExecutor main;
    std::shared_ptr<IngestClient> client;
    std::vector<Posted> posted;
    // Last, so that every call has ended before anything it uses goes.
    std::vector<std::jthread> workers;
};

TEST(NudgeSyncReminderId, TakesTheHeldIdOrKeepsANewOne) {
    Todo held = activeAwait("todo-1");
    held.ingestId = "nudge-due";
    held.chaseIngestId = "nudge-chase";
    int saves = 0;
    const auto refuse = [&](const std::string&) {
        ++saves;
        return false;
    };
    EXPECT_EQ(NudgeSync::reminderId(held, false, refuse), "nudge-due");
    EXPECT_EQ(NudgeSync::reminderId(held, true, refuse), "nudge-chase");
    EXPECT_EQ(saves, 0);

    // Only the due id is held. Asking for the chase id must not fall back on it, so a new id is
    // made and offered to the save function.
    Todo bare = activeAwait("todo-1");
    bare.ingestId = "nudge-due";
    // An id that could not be kept is not handed out, since a later attempt would have no way to
    // find it again.
    EXPECT_EQ(NudgeSync::reminderId(bare, true, refuse), std::nullopt);
    EXPECT_EQ(saves, 1);

    std::string saved;
    const std::optional<std::string> made = NudgeSync::reminderId(bare, true, [&](const std::string& id) {
        saved = id;
        return true;
    });
    // The caller gets the very id that was saved, in the form NudgeIds makes: 6 characters of
    // prefix and 36 of UUID.
    EXPECT_EQ(made, saved);
    EXPECT_EQ(saved.size(), 42u);
    EXPECT_EQ(saved.rfind("nudge-", 0), 0u);
}

// The service files the nudge under an id of its own and keeps "nudge-mine" as a separate member.
// The time shows the cut: kNudgeNow ends in 000.5, adding 0.9 gives 001.4, and 001 is sent.
TEST_F(NudgeSyncTest, RegisterSendsOverTheRouteAndTheServiceHoldsIt) {
    const std::optional<std::string> id = idOf([&](auto done) {
        sync().registerNudge("Rent is due", kNudgeNow + 0.9, "sms", "nudge-mine", std::nullopt, done);
    });

    ASSERT_TRUE(id.has_value());
    const auto held = heldNudges();
    ASSERT_EQ(held.count(*id), 1u);
    const JSONObjectReader nudge(held.at(*id));
    EXPECT_EQ(nudge.required<std::string>("text"), "Rent is due");
    // Sent cut to whole milliseconds.
    EXPECT_EQ(nudge.required<double>("at"), 1'800'000'000'001.0);
    EXPECT_EQ(nudge.required<std::string>("channel"), "sms");
    EXPECT_EQ(nudge.required<std::string>("to"), kPhone);
    EXPECT_EQ(nudge.required<std::string>("ingestId"), "nudge-mine");
    EXPECT_TRUE(queued().empty());
}

TEST_F(NudgeSyncTest, RegisterThatSucceedsClearsItsEntryAndTheCancelsOfTheReturnedId) {
    fake().addSwitch(FakeSwitchPlan("/v1/nudge").status(200).body(R"({"id":"nudge-7"})"));
    queue({Entry::due("todo-1"), Entry::cancel("nudge-7"), Entry::cancel("nudge-8"), Entry::chase("todo-1"),
           Entry::due("nudge-7")});

    EXPECT_EQ(idOf([&](auto done) {
                  sync().registerNudge("Rent is due", kNudgeNow, std::nullopt, std::nullopt, Entry::due("todo-1"),
                                       done);
              }),
              "nudge-7");

    EXPECT_EQ(queued(), (Entries{Entry::cancel("nudge-8"), Entry::chase("todo-1"), Entry::due("nudge-7")}));
    const auto bodies = nudgeBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // No channel is e-mail; no id leaves the member out.
    EXPECT_EQ(JSONObjectReader(bodies[0]).required<std::string>("channel"), "email");
    EXPECT_EQ(JSONObjectReader(bodies[0]).required<std::string>("to"), "anna@example.test");
    EXPECT_FALSE(bodies[0].contains("ingestId"));
}

TEST_F(NudgeSyncTest, RegisterWithoutARouteSendsNothingAndLeavesTheQueue) {
    queue({Entry::due("todo-1")});
    EXPECT_EQ(idOf([&](auto done) {
                  sync().registerNudge("Rent is due", kNudgeNow, "fax", std::nullopt, Entry::due("todo-1"), done);
              }),
              std::nullopt);
    user.reset();
    EXPECT_EQ(idOf([&](auto done) {
                  sync().registerNudge("Rent is due", kNudgeNow, "email", std::nullopt, Entry::due("todo-2"), done);
              }),
              std::nullopt);

    EXPECT_TRUE(nudgeBodies().empty());
    EXPECT_EQ(queued(), Entries{Entry::due("todo-1")});
}

// The entry goes behind what was already queued, and the second failure does not repeat it. A call
// made without an entry fails without leaving a trace in the queue.
TEST_F(NudgeSyncTest, RegisterThatFailsQueuesItsEntryOnceAndNothingWithoutOne) {
    failNudges();
    queue({Entry::cancel("nudge-1")});
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(idOf([&](auto done) {
                      sync().registerNudge("Rent is due", kNudgeNow, "sms", "nudge-2", Entry::due("todo-1"), done);
                  }),
                  std::nullopt);
    }
    EXPECT_EQ(
        idOf([&](auto done) { sync().registerNudge("Rent is due", kNudgeNow, "sms", "nudge-3", std::nullopt, done); }),
        std::nullopt);

    EXPECT_EQ(nudgeBodies().size(), 3u);
    EXPECT_EQ(queued(), (Entries{Entry::cancel("nudge-1"), Entry::due("todo-1")}));
}

TEST_F(NudgeSyncTest, CancelQueuesWhatFailsOnceAndALaterCancelClearsIt) {
    // With no id there is nothing to cancel, but the completion still has to run, or finish would
    // time out.
    finish([&](auto done) { sync().cancel(std::nullopt, done); });
    EXPECT_TRUE(fake().requests().empty());

    ASSERT_TRUE(idOf([&](auto done) {
                    sync().registerNudge("Rent is due", kNudgeNow, "sms", "nudge-1", std::nullopt, done);
                }).has_value());
    ASSERT_EQ(nudges().size(), 1u);

    failNudges();
    finish([&](auto done) { sync().cancel("nudge-1", done); });
    finish([&](auto done) { sync().cancel("nudge-1", done); });
    EXPECT_EQ(queued(), Entries{Entry::cancel("nudge-1")});
    // The service refused both cancels, so it still holds the nudge that the queue now remembers
    // to cancel.
    EXPECT_EQ(nudges().size(), 1u);

    fake().clearSwitches();
    // The due entry shares its text with the cancel, to show that success clears only the cancel.
    queue({Entry::cancel("nudge-1"), Entry::due("nudge-1")});
    finish([&](auto done) { sync().cancel("nudge-1", done); });
    EXPECT_EQ(queued(), Entries{Entry::due("nudge-1")});
    EXPECT_TRUE(nudges().empty());
}

TEST_F(NudgeSyncTest, ChaseSendsNothingForATodoThatIsNoActiveAwait) {
    Todo notAwait = activeAwait("todo-1");
    notAwait.kind.reset();
    Todo otherKind = activeAwait("todo-1");
    otherKind.kind = "Await";
    Todo answered = activeAwait("todo-1");
    answered.status = TodoStatus::done();
    Todo noCheckOn = activeAwait("todo-1");
    noCheckOn.followUpAt.reset();
    queue({Entry::chase("todo-1")});
    // Counts the calls of both callbacks together.
    int asked = 0;
    for (const Todo& todo : {notAwait, otherKind, answered, noCheckOn}) {
        EXPECT_EQ(idOf([&](auto done) {
                      sync().chase(
                          todo,
                          [&](double) {
                              ++asked;
                              return std::string("x");
                          },
                          [&](const std::string&) {
                              ++asked;
                              return true;
                          },
                          done);
                  }),
                  std::nullopt);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(fake().requests().empty());
    EXPECT_EQ(queued(), Entries{Entry::chase("todo-1")});
}

TEST_F(NudgeSyncTest, ChaseRegistersAtTheCheckOnTimeUnderItsKeptId) {
    struct Case {
        const char* name;
        std::optional<std::string> held;
        bool keep;
        bool sendsId;
    };
    const Case cases[] = {
        {"held id", "nudge-held", false, true},
        {"new id kept", std::nullopt, true, true},
        {"new id refused goes without one", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        Todo await = activeAwait("todo-1");
        await.chaseIngestId = c.held;
        await.nudgeChannel = "rcs";
        queue({Entry::chase("todo-1"), Entry::chase("todo-2")});
        std::optional<double> textTime;
        std::optional<std::string> kept;

        const std::optional<std::string> id = idOf([&](auto done) {
            sync().chase(
                await,
                [&](double at) {
                    textTime = at;
                    return std::string("Still waiting on the lease");
                },
                [&](const std::string& made) {
                    kept = made;
                    return c.keep;
                },
                done);
        });

        ASSERT_TRUE(id.has_value()) << c.name;
        // The text callback gets followUpAt unchanged, with its half millisecond, while the
        // service gets the time without it.
        EXPECT_EQ(textTime, await.followUpAt) << c.name;
        const auto held = heldNudges();
        ASSERT_EQ(held.count(*id), 1u) << c.name;
        const JSONObjectReader nudge(held.at(*id));
        EXPECT_EQ(nudge.required<std::string>("text"), "Still waiting on the lease") << c.name;
        EXPECT_EQ(nudge.required<double>("at"), kNudgeNow - 0.5 + 2 * kHour) << c.name;
        EXPECT_EQ(nudge.required<std::string>("channel"), "rcs") << c.name;
        EXPECT_EQ(nudge.required<std::string>("to"), kPhone) << c.name;
        // Read as optional because the member is left out altogether when no id could be kept.
        const std::optional<std::string> sentId = nudge.optional<std::string>("ingestId");
        EXPECT_EQ(sentId.has_value(), c.sendsId) << c.name;
        if (c.sendsId) {
            // A held id wins; otherwise it must be the one that was offered to the save callback
            // in this round.
            EXPECT_EQ(sentId, c.held ? c.held : kept) << c.name;
        }
        EXPECT_EQ(queued(), Entries{Entry::chase("todo-2")}) << c.name;
    }
}

TEST_F(NudgeSyncTest, ChaseThatFailsQueuesItOnce) {
    failNudges();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(idOf([&](auto done) {
                      sync().chase(
                          activeAwait("todo-1"), [](double) { return std::string("Lease?"); },
                          [](const std::string&) { return true; }, done);
                  }),
                  std::nullopt);
    }
    EXPECT_EQ(queued(), Entries{Entry::chase("todo-1")});
}

TEST_F(NudgeSyncTest, FailuresFillTheQueueAndALaterRetryEmptiesIt) {
    std::map<std::string, Todo> todos{{"todo-1", dueTodo("todo-1")}, {"todo-2", activeAwait("todo-2")}};
    const auto keep = [&](const std::string& todoId, bool chase) {
        return [&todos, todoId, chase](const std::string& made) {
            (chase ? todos.at(todoId).chaseIngestId : todos.at(todoId).ingestId) = made;
            return true;
        };
    };

    failNudges();
    const Todo& rent = todos.at("todo-1");
    const std::optional<std::string> dueId = NudgeSync::reminderId(rent, false, keep("todo-1", false));
    EXPECT_EQ(idOf([&](auto done) {
                  sync().registerNudge(*rent.nudgeText, *rent.nudgeAt, rent.nudgeChannel, dueId, Entry::due("todo-1"),
                                       done);
              }),
              std::nullopt);
    EXPECT_EQ(idOf([&](auto done) {
                  sync().chase(
                      todos.at("todo-2"), [](double) { return std::string("Lease?"); }, keep("todo-2", true), done);
              }),
              std::nullopt);
    finish([&](auto done) { sync().cancel("nudge-old", done); });
    EXPECT_EQ(queued(), (Entries{Entry::due("todo-1"), Entry::chase("todo-2"), Entry::cancel("nudge-old")}));
    // The checks after the retry read these ids directly, so the test stops here if one is
    // missing.
    ASSERT_TRUE(todos.at("todo-1").ingestId.has_value());
    ASSERT_TRUE(todos.at("todo-2").chaseIngestId.has_value());

    fake().clearSwitches();
    // Forgets the three failed requests, so the bodies counted at the end are those of the retry
    // alone.
    fake().clearRequests();
    retry(todos);

    EXPECT_TRUE(queued().empty());
    // Saving an emptied queue removes the setting rather than storing an empty list.
    EXPECT_FALSE(defaults.value(NudgeRetryQueue::settingsKey).has_value());
    const auto held = heldNudges();
    // Two and not three: the posted handler is called for registrations, while the cancel reports
    // nothing.
    ASSERT_EQ(posted.size(), 2u);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(posted[0].todoId, "todo-1");
    EXPECT_FALSE(posted[0].chase);
    EXPECT_EQ(posted[1].todoId, "todo-2");
    EXPECT_TRUE(posted[1].chase);
    const JSONObjectReader due(held.at(posted[0].id));
    EXPECT_EQ(due.required<std::string>("text"), "Rent is due");
    EXPECT_EQ(due.required<std::string>("to"), kPhone);
    // The retry reuses the ids kept at the first attempt.
    EXPECT_EQ(due.required<std::string>("ingestId"), *todos.at("todo-1").ingestId);
    const JSONObjectReader chase(held.at(posted[1].id));
    EXPECT_EQ(chase.required<std::string>("text"),
              "Check on Lease from Sam at " + std::to_string(*todos.at("todo-2").followUpAt));
    EXPECT_EQ(chase.required<std::string>("channel"), "email");
    EXPECT_EQ(chase.required<std::string>("ingestId"), *todos.at("todo-2").chaseIngestId);
    // The cancel went out in its turn, after the two registrations.
    const auto bodies = nudgeBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(JSONObjectReader(bodies[2]).required<std::string>("ingestId"), "nudge-old");
}

TEST_F(NudgeSyncTest, RetryDropsWhatIsNoLongerOwedAndKeepsWhatHasNoRoute) {
    Todo atNow = dueTodo("due-now");
    // Exactly now is already too late: a nudge must lie after the retry's time to be owed. The
    // same limit is used for the check-on further down.
    atNow.nudgeAt = kNudgeNow;
    Todo sent = dueTodo("due-sent");
    sent.nudgeStatus = "sent";
    Todo cancelled = dueTodo("due-cancelled");
    cancelled.nudgeStatus = "cancelled";
    Todo noText = dueTodo("due-no-text");
    noText.nudgeText.reset();
    Todo noRoute = dueTodo("due-fax");
    noRoute.nudgeChannel = "fax";
    Todo done = activeAwait("chase-done");
    done.status = TodoStatus::done();
    Todo checkedOn = activeAwait("chase-past");
    checkedOn.followUpAt = kNudgeNow;
    Todo plain = activeAwait("chase-plain");
    plain.kind.reset();
    std::map<std::string, Todo> todos;
    for (const Todo& todo : {atNow, sent, cancelled, noText, noRoute, done, checkedOn, plain}) todos[todo.id] = todo;
    queue({Entry::due("due-gone"), Entry::due("due-now"), Entry::due("due-sent"), Entry::due("due-cancelled"),
           Entry::due("due-no-text"), Entry::due("due-fax"), Entry::chase("chase-done"), Entry::chase("chase-past"),
           Entry::chase("chase-plain"), Entry::chase("chase-gone")});

    retry(todos);

    EXPECT_EQ(queued(), Entries{Entry::due("due-fax")});
    EXPECT_TRUE(fake().requests().empty());
    EXPECT_TRUE(posted.empty());
}

// Losing the id does not lose the nudge: it is registered without one, reported through the posted
// handler under the service's id, and taken off the queue.
TEST_F(NudgeSyncTest, RetryRegistersWithoutAnIdWhenSaveIdRefusesOne) {
    std::map<std::string, Todo> todos{{"todo-1", dueTodo("todo-1")}};
    queue({Entry::due("todo-1")});

    retry(todos, false);

    const auto bodies = nudgeBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(bodies[0].contains("ingestId"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].todoId, "todo-1");
    EXPECT_EQ(heldNudges().count(posted[0].id), 1u);
    EXPECT_TRUE(queued().empty());
}

// The retry works through the entries it found at the start, but changes the saved queue as it
// stands. If it wrote its first copy back at the end, the entry added on the way would be lost.
TEST_F(NudgeSyncTest, ARetryThatFailsAgainKeepsEachEntryOnceAndWhatWasQueuedMeanwhile) {
    std::map<std::string, Todo> todos{{"todo-1", dueTodo("todo-1")}, {"todo-2", activeAwait("todo-2")}};
    queue({Entry::due("todo-1"), Entry::chase("todo-2"), Entry::cancel("nudge-old")});
    failNudges();
    // Main-thread code queues a request while the retry's first call is in
    // flight.
    bool queuedMeanwhile = false;
    // The posted handler can stay empty because every request fails, so no registration is ever
    // reported.
    NudgeSync::RetryHandlers handlers{
        .todo = [&](const std::string& id) -> std::optional<Todo> { return todos.at(id); },
        .chaseText = [](const Todo&, double) { return std::string("Lease?"); },
        .saveId =
            [&](const std::string&, bool, const std::string&) {
                // saveId is asked for both the due nudge and the chase, and the flag makes the
                // extra entry go in just once.
                if (!queuedMeanwhile) {
                    // Posting to main, instead of saving the queue here, lets the change run as
                    // separate main-thread work between the steps of the retry.
                    main.port()([&] {
                        NudgeRetryQueue queue = NudgeRetryQueue::load(defaults);
                        queue.add(Entry::due("todo-new"));
                        queue.save(defaults);
                    });
                    queuedMeanwhile = true;
                }
                return true;
            },
        .posted = {},
    };
    finish([&](auto done) { sync().retry(handlers, kNudgeNow, done); });

    // The failed entries keep their order and their place ahead of the new one.
    EXPECT_EQ(queued(), (Entries{Entry::due("todo-1"), Entry::chase("todo-2"), Entry::cancel("nudge-old"),
                                 Entry::due("todo-new")}));
    // The entry queued meanwhile waits for the next retry.
    EXPECT_EQ(nudgeBodies().size(), 3u);
}

}  // namespace
}  // namespace vevu
