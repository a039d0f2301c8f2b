// The state behind the hosted-MCP settings screen: the publish settings of
// the brains, the tokens and connections, the AI writes waiting for the
// vault, and the busy flags and message the screen shows. Each user action
// is one service call; simple switches change the lists at once and are put
// back when the call fails.
//
// The store lives on the main thread (the thread that runs the main
// executor's tasks): every operation is called there and every field changes
// there. Each service call runs on the worker and the operation resumes on
// the main thread with its outcome, so operations overlap: while one waits,
// others may run and change the lists. Answers that update a token look it
// up again by id. The only guard is busyBrain (one brain change at a time).
//
// Nothing here is stored on disk. A new token's secret and the notice
// secrets are kept in memory only (newToken, tokens), never logged. Dropping
// the store drops its state; calls still running then finish without
// effect.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"
#include "mcp/MCPServiceCalls.hpp"
#include "model/Brain.hpp"
#include "model/Observable.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

class HostedMCPStore {
public:
    // Where loading stands.
    struct Phase {
        enum class Kind { failed, loading, ready };
        Kind kind = Kind::loading;
        std::string failure;  // the sentence to show; only for failed

        [[nodiscard]] static Phase failed(std::string text) { return {Kind::failed, std::move(text)}; }
        [[nodiscard]] static Phase loading() { return {Kind::loading, {}}; }
        [[nodiscard]] static Phase ready() { return {Kind::ready, {}}; }

        bool operator==(const Phase&) const = default;
    };

    // Runs a blocking task away from the main thread.
    using Worker = std::function<void(exec::Task)>;
    // The result of an operation that reports success.
    using Done = std::function<void(bool)>;
    // The current time in ms since 1970, for the change time of an optimistic
    // brain setting.
    using Clock = std::function<double()>;

    static constexpr std::string_view unauthorizedText = "Sign in again to change Hosted MCP.";
    static constexpr std::string_view loadFallback = "Could not load Hosted MCP.";
    static constexpr std::string_view brainFallback = "Could not update Hosted MCP.";
    static constexpr std::string_view createFallback = "Could not create a token.";
    static constexpr std::string_view connectionFallback = "Could not update the connection.";
    static constexpr std::string_view webhookFallback = "Could not save the notice URL.";
    static constexpr std::string_view revokeFallback = "Could not revoke the connection.";
    static constexpr std::string_view discardFallback = "Could not discard that write.";
    // The refusal of a discard whose write the service no longer holds.
    static constexpr std::string_view writeGoneText = "Pending write not found.";

    // Calls run through `worker`; without one each call runs on a thread of
    // its own. The app passes its wall clock (time::nowWholeMs).
    HostedMCPStore(std::shared_ptr<IdentityClient> client, exec::MainExecutor main, Clock clock, Worker worker = {});
    ~HostedMCPStore();
    HostedMCPStore(const HostedMCPStore&) = delete;
    HostedMCPStore& operator=(const HostedMCPStore&) = delete;

    // The fields the screen observes. Operations take their arguments by
    // reference and may be handed entries of these lists.
    Observable<Phase> phase{Phase::loading()};
    Observable<std::vector<MCPBrainSetting>> settings;
    Observable<std::vector<MCPToken>> tokens;  // newest first after a creation
    Observable<std::vector<MCPPendingWrite>> writes;
    Observable<std::optional<std::string>> busyBrain;  // the brain whose setting is being saved
    Observable<bool> tokenBusy{false};                 // a token operation runs: a signal, not a lock
    Observable<std::optional<MCPNewToken>> newToken;   // the last created token, with its one-time secret
    Observable<std::optional<std::string>> message;    // set by failures only; the screen clears it

    [[nodiscard]] const std::shared_ptr<IdentityClient>& client() const noexcept { return client_; }

    // Settings and tokens, then the pending writes. A failed load leaves a
    // ready store as it is and fails any other; a failure of the writes alone
    // keeps the writes shown.
    void load();
    // The pending writes again, only while ready; a failure changes nothing.
    void refreshWrites();
    // Ignored while another brain change is being saved.
    void setBrain(const Brain& brain, bool publish, bool fullText);
    // The label is sent trimmed. `done` (on the main thread) tells whether
    // the token was created.
    void createToken(const std::string& label, bool write, const MCPWriteBrains& writeBrainIds, Done done = {});
    void setWrite(const MCPToken& token, bool on);
    // Switches one brain of the token's write list; `writable` are the
    // brains a token may be allowed to write.
    void setWriteBrain(const MCPToken& token, const std::string& brainId, bool on, const std::vector<Brain>& writable);
    // An absent or blank url clears the notice address. `done` tells whether
    // it was saved.
    void saveWebhook(const MCPToken& token, const std::optional<std::string>& url, Done done = {});
    // `done` tells whether the service revoked it.
    void revoke(const MCPToken& token, Done done = {});
    void discard(const MCPPendingWrite& write);

    // The sentence for a failed call: the sign-in sentence for an
    // unauthorised call, an identity error's own sentence, else `fallback`.
    [[nodiscard]] static std::string failureText(const std::exception_ptr& error, std::string_view fallback);

private:
    // What a call gives back to the main thread: its value, or its error.
    template <class Value>
    struct Outcome {
        std::optional<Value> value;
        std::exception_ptr error;
    };
    struct Nothing {};

    // Runs `call` with the client on the worker, then `resume` with its
    // outcome on the main thread, unless the store is gone by then.
    template <class Value>
    void run(std::function<Value(IdentityClient&)> call, std::function<void(Outcome<Value>)> resume);

    void updateToken(std::string tokenId, const std::function<void(MCPToken&)>& change,
                     std::function<MCPToken(IdentityClient&)> send);
    void fail(const std::exception_ptr& error, std::string_view fallback);

    std::shared_ptr<IdentityClient> client_;
    exec::MainExecutor main_;
    Worker worker_;
    Clock clock_;
    // Completions hold a weak reference: a store dropped meanwhile is not
    // touched.
    std::shared_ptr<HostedMCPStore*> self_;
};

}  // namespace vevu
