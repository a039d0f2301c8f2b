/*
 * Keeps the state shown on the hosted-MCP screens in step with the service. Each request goes
 * through run, which makes the client call on the worker and brings the outcome back through the
 * main executor, where the observable fields change. Brain switches, token write edits and
 * discards show their change at once and put back a snapshot when the call fails; new tokens,
 * webhooks and revocations wait for the answer. A load has to bring the phase to ready before
 * refreshWrites does anything, and setBrain ignores calls while an earlier switch is running.
 */
#include "mcp/HostedMCPStore.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "mcp/HostedMCP.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// The thread is detached, so nothing waits for it and a call may outlast the store; the task
// therefore has to own all it uses.
HostedMCPStore::Worker threadPerCall() {
    return [](exec::Task task) { std::thread(std::move(task)).detach(); };
}

// The pointer goes into the vector and is good only until entries are added or removed, so callers
// look the token up afresh inside each update.
MCPToken* tokenWithId(std::vector<MCPToken>& tokens, const std::string& id) {
    const auto found =
        std::find_if(tokens.begin(), tokens.end(), [&id](const MCPToken& token) { return token.id == id; });
    return found == tokens.end() ? nullptr : &*found;
}

// Every entry for the brain is removed before the new one is appended, so one remains and it moves
// to the end of the list.
void replaceSetting(std::vector<MCPBrainSetting>& settings, const std::string& brainId, MCPBrainSetting setting) {
    std::erase_if(settings, [&brainId](const MCPBrainSetting& entry) { return entry.brainId == brainId; });
    settings.push_back(std::move(setting));
}

// Both the error kind and the exact message must match; any other failure counts as a real one,
// and discard then restores the write.
bool isWriteGone(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        return failure.kind() == IdentityClientError::Kind::server &&
               failure.message() == HostedMCPStore::writeGoneText;
    } catch (...) {
        return false;
    }
}

}  // namespace

// An empty worker selects one detached thread per call. `self_` marks the store's lifetime: run
// holds it weakly, so it expires with the store.
HostedMCPStore::HostedMCPStore(std::shared_ptr<IdentityClient> client, exec::MainExecutor main, Clock clock,
                               Worker worker)
    : client_(std::move(client)),
      main_(std::move(main)),
      worker_(worker ? std::move(worker) : threadPerCall()),
      clock_(std::move(clock)),
      self_(std::make_shared<HostedMCPStore*>(this)) {}

HostedMCPStore::~HostedMCPStore() = default;

template <class Value>
void HostedMCPStore::run(std::function<Value(IdentityClient&)> call, std::function<void(Outcome<Value>)> resume) {
    std::weak_ptr<HostedMCPStore*> alive = self_;
    // The task captures copies of the client pointer and the executor instead of `this`, because
    // the store may be destroyed while the call runs. The shared pointer keeps the client alive
    // until then.
    worker_([client = client_, main = main_, call = std::move(call), resume = std::move(resume), alive] {
        Outcome<Value> outcome;
        try {
            outcome.value = call(*client);
        } catch (...) {
            // An exception leaving a detached thread would end the program, so it is carried to
            // the main executor as part of the outcome.
            outcome.error = std::current_exception();
        }
        main([alive, resume, outcome = std::move(outcome)] {
            // `resume` captures the raw store pointer, so it must not run once the store is gone.
            // The check holds only if the store is destroyed on the same executor that runs this.
            if (!alive.expired()) resume(outcome);
        });
    });
}

// Rethrowing is the way to read the type behind an exception_ptr. The pointer must not be null, so
// callers test the outcome's error first.
std::string HostedMCPStore::failureText(const std::exception_ptr& error, std::string_view fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        if (failure.kind() == IdentityClientError::Kind::unauthorized) return std::string(unauthorizedText);
        return failure.errorDescription();
    } catch (...) {
        return std::string(fallback);
    }
}

void HostedMCPStore::fail(const std::exception_ptr& error, std::string_view fallback) {
    message.set(failureText(error, fallback));
}

void HostedMCPStore::load() {
    // The two requests run one after the other: pending writes are asked for only once the
    // settings have arrived, and the phase turns ready after the second answer.
    run<MCPSettings>([](IdentityClient& client) { return mcpSettings(client); },
                     [this](const Outcome<MCPSettings>& loaded) {
                         if (loaded.error) {
                             // A failed reload keeps what is shown.
                             if (phase->kind != Phase::Kind::ready) {
                                 phase.set(Phase::failed(failureText(loaded.error, loadFallback)));
                             }
                             return;
                         }
                         settings.set(loaded.value->brains);
                         tokens.set(loaded.value->tokens);
                         run<std::vector<MCPPendingWrite>>(
                             [](IdentityClient& client) { return mcpPendingWrites(client); },
                             [this](const Outcome<std::vector<MCPPendingWrite>>& pending) {
                                 // Failing to fetch the pending writes does not fail the load; the
                                 // earlier writes stay and the phase still becomes ready.
                                 if (pending.value) writes.set(*pending.value);
                                 phase.set(Phase::ready());
                             });
                     });
}

void HostedMCPStore::refreshWrites() {
    // Until the phase is ready, load fetches the writes itself. A failed refresh leaves the list
    // as it is and shows no message.
    if (phase->kind != Phase::Kind::ready) return;
    run<std::vector<MCPPendingWrite>>([](IdentityClient& client) { return mcpPendingWrites(client); },
                                      [this](const Outcome<std::vector<MCPPendingWrite>>& pending) {
                                          if (pending.value) writes.set(*pending.value);
                                      });
}

void HostedMCPStore::setBrain(const Brain& brain, bool publish, bool fullText) {
    // One switch at a time: a second snapshot would contain the first, unconfirmed change, and a
    // rollback could then restore or undo the wrong one.
    if (busyBrain->has_value()) return;
    busyBrain.set(brain.id);
    // Taken before the update below, so a failure can restore the old entries in their old order.
    std::vector<MCPBrainSetting> kept = *settings;
    settings.update([&](std::vector<MCPBrainSetting>& list) {
        replaceSetting(list, brain.id,
                       MCPBrainSetting{.brainId = brain.id,
                                       .name = brain.name,
                                       .publishShape = publish,
                                       .includeBody = publish && fullText,
                                       .updatedAt = clock_()});
    });
    run<std::optional<MCPBrainSetting>>(
        [id = brain.id, name = brain.name, publish, fullText](IdentityClient& client) {
            return setMCPBrain(client, id, name, publish, fullText);
        },
        [this, id = brain.id, kept = std::move(kept)](const Outcome<std::optional<MCPBrainSetting>>& saved) {
            if (saved.error) {
                settings.set(kept);
                fail(saved.error, brainFallback);
            } else if (*saved.value) {
                // The outer optional is the outcome, the inner one the service's answer. An answer
                // without a setting leaves the entry made above in place.
                settings.update([&](std::vector<MCPBrainSetting>& list) { replaceSetting(list, id, **saved.value); });
            }
            // Cleared after success and failure alike; otherwise every later switch would be
            // ignored.
            busyBrain.set(std::nullopt);
        });
}

void HostedMCPStore::createToken(const std::string& label, bool write, const MCPWriteBrains& writeBrainIds, Done done) {
    tokenBusy.set(true);
    run<MCPNewToken>(
        [label = text::trimSpacesAndLineEnds(label), write, writeBrainIds](IdentityClient& client) {
            return createMCPToken(client, label, write, writeBrainIds);
        },
        [this, done = std::move(done)](const Outcome<MCPNewToken>& created) {
            if (created.error) {
                fail(created.error, createFallback);
                tokenBusy.set(false);
            } else {
                newToken.set(*created.value);
                // The new token goes to the front of the list in its listed() form, while newToken
                // keeps the full answer.
                tokens.update([&](std::vector<MCPToken>& list) { list.insert(list.begin(), created.value->listed()); });
                tokenBusy.set(false);
            }
            // Called last, so the caller finds the lists, the message and the busy flag already
            // settled.
            if (done) done(!created.error);
        });
}

void HostedMCPStore::updateToken(std::string tokenId, const std::function<void(MCPToken&)>& change,
                                 std::function<MCPToken(IdentityClient&)> send) {
    // The id is a copy: callers pass entries of `tokens`, which changes below.
    std::vector<MCPToken> kept = *tokens;
    // An unknown id ends here, before the busy flag is set, so no call is made and the flag cannot
    // stick. It also ensures that the lookup in the update below finds the token.
    if (!tokenWithId(kept, tokenId)) return;
    tokenBusy.set(true);
    // `change` runs before this method returns, so a reference to it is enough; `send` runs later
    // on the worker and is moved into the task.
    tokens.update([&](std::vector<MCPToken>& list) { change(*tokenWithId(list, tokenId)); });
    run<MCPToken>(std::move(send), [this, tokenId, kept = std::move(kept)](const Outcome<MCPToken>& saved) {
        if (saved.error) {
            tokens.set(kept);
            fail(saved.error, connectionFallback);
        } else {
            // The list may have changed while the call ran.
            tokens.update([&](std::vector<MCPToken>& list) {
                // A token removed while the call ran is not added back. For one still listed, only
                // the two write fields are taken from the answer; its other fields stay.
                if (MCPToken* token = tokenWithId(list, tokenId)) {
                    // An answer that leaves out canWrite counts as no write access.
                    token->canWrite = saved.value->canWrite.value_or(false);
                    token->writeBrainIds = saved.value->writeBrainIds;
                }
            });
        }
        tokenBusy.set(false);
    });
}

void HostedMCPStore::setWrite(const MCPToken& token, bool on) {
    updateToken(
        token.id, [on](MCPToken& entry) { entry.canWrite = on; },
        [id = token.id, on, brains = token.writeBrainIds](IdentityClient& client) {
            return setMCPTokenWrite(client, id, on, brains);
        });
}

void HostedMCPStore::setWriteBrain(const MCPToken& token, const std::string& brainId, bool on,
                                   const std::vector<Brain>& writable) {
    std::vector<std::string> allIds;
    allIds.reserve(writable.size());
    for (const Brain& brain : writable) allIds.push_back(brain.id);
    // With writable brains a and b and a token listing a, switching b on covers both, so the
    // token's list becomes absent.
    const MCPWriteBrains list = HostedMCP::writeBrainIds(token.writeBrainIds, allIds, brainId, on);
    updateToken(
        token.id, [list](MCPToken& entry) { entry.writeBrainIds = list; },
        [id = token.id, list](IdentityClient& client) { return setMCPTokenWrite(client, id, true, list); });
}

void HostedMCPStore::saveWebhook(const MCPToken& token, const std::optional<std::string>& url, Done done) {
    tokenBusy.set(true);
    // Nothing is shown ahead of the answer, because the URL and secret to display come from the
    // service.
    run<MCPWebhook>([id = token.id, url](IdentityClient& client) { return saveMCPTokenWebhook(client, id, url); },
                    [this, id = token.id, done = std::move(done)](const Outcome<MCPWebhook>& saved) {
                        if (saved.error) {
                            fail(saved.error, webhookFallback);
                        } else {
                            tokens.update([&](std::vector<MCPToken>& list) {
                                // If the token has left the list meanwhile, the answer is dropped,
                                // yet `done` still reports success.
                                if (MCPToken* entry = tokenWithId(list, id)) {
                                    entry->webhookUrl = saved.value->url;
                                    entry->webhookSecret = saved.value->secret;
                                }
                            });
                        }
                        tokenBusy.set(false);
                        if (done) done(!saved.error);
                    });
}

void HostedMCPStore::revoke(const MCPToken& token, Done done) {
    tokenBusy.set(true);
    run<Nothing>(
        [id = token.id](IdentityClient& client) {
            revokeMCPToken(client, id);
            return Nothing{};
        },
        [this, id = token.id, done = std::move(done)](const Outcome<Nothing>& revoked) {
            if (revoked.error) {
                fail(revoked.error, revokeFallback);
            } else {
                // The token leaves the list only after the service confirms, so a failed
                // revocation keeps it visible and needs no snapshot.
                tokens.update([&](std::vector<MCPToken>& list) {
                    std::erase_if(list, [&id](const MCPToken& entry) { return entry.id == id; });
                });
                // A newly created token still held is dropped too, whichever token was revoked.
                newToken.set(std::nullopt);
            }
            tokenBusy.set(false);
            if (done) done(!revoked.error);
        });
}

void HostedMCPStore::discard(const MCPPendingWrite& write) {
    // The write may be an entry of `writes` itself, which the change replaces.
    std::string id = write.id;
    // Copied before the entry is removed, so a failed discard brings the write back at its old
    // place.
    std::vector<MCPPendingWrite> kept = *writes;
    writes.update([&id](std::vector<MCPPendingWrite>& list) {
        std::erase_if(list, [&id](const MCPPendingWrite& entry) { return entry.id == id; });
    });
    run<Nothing>(
        [id = std::move(id)](IdentityClient& client) {
            discardMCPWrite(client, id);
            return Nothing{};
        },
        [this, kept = std::move(kept)](const Outcome<Nothing>& discarded) {
            // A write the service no longer holds is gone either way.
            if (!discarded.error || isWriteGone(discarded.error)) return;
            writes.set(kept);
            fail(discarded.error, discardFallback);
        });
}

}  // namespace vevu
