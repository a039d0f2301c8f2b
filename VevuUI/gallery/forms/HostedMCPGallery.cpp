// The hosted-MCP form in each phase, and a connection's page. The store
// behind them talks to no service: its calls are never run, and the samples
// set its fields directly.
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/HostedMCPForm.hpp"
#include "forms/MCPTokenPage.hpp"
#include "gallery/Gallery.hpp"
#include "identity/IdentityClient.hpp"
#include "mcp/HostedMCPStore.hpp"
#include "platform/http/HttpTransport.hpp"

namespace {

// Both sizes are fixed in StoreHolder, so a short screen leaves empty space below it instead of
// changing the picture's size.
constexpr int sampleWidth = 460;
constexpr int sampleHeight = 1500;
// Tuesday 9 December 2025, 12:46:40 in New York.
constexpr double sampleNow = 1'765'302'400'000;

using vevu::Brain;
using vevu::HostedMCPStore;

// Keeps the store for as long as the screen on it, and drops the screen
// first: a screen never outlives the store it observes.
class StoreHolder : public QWidget {
public:
    // Both task callbacks take the task and do nothing with it, and the clock returns sampleNow,
    // so the pictures do not depend on when they are made.
    StoreHolder()
        : store_(std::make_unique<HostedMCPStore>(
              std::make_shared<vevu::IdentityClient>(vevu::IdentityEndpoints::local(), std::nullopt, "Vevu gallery",
                                                     std::nullopt, std::make_shared<vevu::http::HttpTransport>()),
              [](vevu::exec::Task) {}, [] { return sampleNow; }, [](vevu::exec::Task) {})) {
        // A layout built with a widget as its parent installs itself there, which is why layout()
        // finds it on the next line.
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        setFixedSize(sampleWidth, sampleHeight);
    }
    // Members are destroyed before the QWidget base, which would otherwise delete the children
    // only after store_ was gone. Only direct children are listed, since each deletes its own
    // descendants; a recursive list would hold pointers already deleted.
    ~StoreHolder() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    [[nodiscard]] HostedMCPStore& store() const { return *store_; }
    // Adding to the layout makes the holder the screen's parent, so the destructor finds it among
    // the direct children.
    void place(QWidget* screen) { layout()->addWidget(screen); }

private:
    std::unique_ptr<HostedMCPStore> store_;
};

Brain brain(std::string id, std::string name, std::string color, std::optional<std::string> emoji = std::nullopt) {
    return Brain::personal(std::move(id), std::move(name), std::move(color), std::move(emoji), std::nullopt, 0);
}

// Other samples refer to these ids: fillReady uses "b1" and "s1", and the "writes-one-brain" token
// uses "b2". Change them together.
std::vector<Brain> sampleBrains() {
    Brain team = brain("s1", "Team", "#E76F51");
    team.sharedId = "share-1";
    return {brain("b1", "Work", "#2A9D8F", "💼"), brain("b2", "Home", "#E9C46A"), team};
}

// Uses the same moment as the store's clock, and a fixed time zone, so that times do not follow
// the machine's own zone.
vevu::CardClock sampleClock() {
    return [] { return vevu::CardMoment{sampleNow, vevu::time::Calendar("America/New_York")}; };
}

void fillReady(HostedMCPStore& store) {
    store.settings.set({{.brainId = "b1", .name = "Work", .publishShape = true, .includeBody = true},
                        {.brainId = "s1", .name = "Team", .publishShape = true}});
    // Times are in milliseconds and 86'400'000 is one day, so "t1" dates from 8 December and "t2",
    // which has an empty label, from 2 December.
    store.tokens.set({{.id = "t1", .label = "Claude", .createdAt = sampleNow - 86'400'000, .canWrite = true},
                      {.id = "t2", .label = "", .createdAt = sampleNow - 7 * 86'400'000}});
    vevu::MCPPendingWrite write;
    write.id = "w1";
    write.op = "create";
    write.brainId = "b1";
    // 5 * 60'000 is 300'000 milliseconds, five minutes before sampleNow.
    write.createdAt = sampleNow - 5 * 60'000;
    write.body = vevu::MCPPendingWrite::Body{.title = "Call the plumber"};
    store.writes.set({write});
    store.newToken.set(vevu::MCPNewToken{.id = "t3", .label = "Backup", .secret = "vevu_mcp_3f9a0c1e7b"});
    store.phase.set(HostedMCPStore::Phase::ready());
}

// Fills the store before the form is built on it, so the form starts from the finished state. The
// save callback calls done at once with no value, without opening a file dialog.
std::unique_ptr<QWidget> form(const std::function<void(HostedMCPStore&)>& fill) {
    auto holder = std::make_unique<StoreHolder>();
    fill(holder->store());
    holder->place(new vevu::HostedMCPForm(
        holder->store(), sampleBrains(), "https://vevu.example/api/mcp", "vevu.example",
        [](const vevu::MCPNewToken&, const vevu::HostedMCPForm::SaveDone& done) { done(std::nullopt); },
        sampleClock()));
    return holder;
}

// The page is opened for "t1" whatever the token's id is, so a sample chooses through the id
// whether the page finds its token.
std::unique_ptr<QWidget> page(vevu::MCPToken token) {
    auto holder = std::make_unique<StoreHolder>();
    holder->store().tokens.set({std::move(token)});
    holder->place(new vevu::MCPTokenPage(holder->store(), "t1", vevu::HostedMCP::writableBrains(sampleBrains()),
                                         "vevu.example", [] {}));
    return holder;
}

// "loading" sets nothing, so it shows the phase a new store starts in.
vevu::gallery::Samples hostedMCPFormSamples() {
    return {
        {"loading", [] { return form([](HostedMCPStore&) {}); }},
        {"failed",
         [] {
             return form([](HostedMCPStore& store) {
                 store.phase.set(HostedMCPStore::Phase::failed("Could not load Hosted MCP."));
             });
         }},
        {"ready", [] { return form(fillReady); }},
    };
}

// In "revoked" the store holds only the token "other", so the page for "t1" finds none with its
// id.
vevu::gallery::Samples tokenPageSamples() {
    return {
        {"read-only", [] { return page({.id = "t1", .label = "Claude", .createdAt = sampleNow, .canWrite = false}); }},
        {"writes-one-brain",
         [] {
             return page({.id = "t1",
                          .label = "Backup script",
                          .createdAt = sampleNow,
                          .canWrite = true,
                          .writeBrainIds = std::vector<std::string>{"b2"},
                          .webhookUrl = "https://hooks.example/vevu",
                          .webhookSecret = "whsec_5b1f0e"});
         }},
        {"revoked", [] { return page({.id = "other", .label = "Gone", .createdAt = sampleNow}); }},
    };
}

const vevu::gallery::Family formFamily("HostedMCPForm", hostedMCPFormSamples);
const vevu::gallery::Family pageFamily("MCPTokenPage", tokenPageSamples);

}  // namespace
