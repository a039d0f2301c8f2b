// The settings window over the sample vault, one sample per pane as the
// window shows it (its row of panes above the page); the General pane
// signed in, locked, signed out with the tray item off, and with the
// notifications off; and the vault and Hosted MCP panes on their own:
// locked, and unlocked (the vault pane with a new passphrase half typed and
// the recovery code shown; the Hosted MCP pane with its form over a store
// that talks to no service, filled as a loaded one is).
#include <QCoreApplication>
#include <QShowEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/screens/settings/RecoveryKitSection.hpp"
#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "Vevu/screens/settings/SettingsPages.hpp"
#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "crypto/RecoveryKit.hpp"
#include "gallery/Gallery.hpp"
#include "mcp/HostedMCPStore.hpp"
#include "support/SampleAppModel.hpp"
#include "support/SampleVault.hpp"

namespace {

using vevu::AppModel;
using vevu::HostedMCPStore;
using vevu::fixtures::SampleAppModel;

void locked(SampleAppModel& sample) {
    sample.openSampleVault();
    sample->lockVault();
}

// The sample vault with a recovery kit sealed under its key.
void withRecoveryKit(SampleAppModel& sample) {
    sample.openSampleVault();
    vevu::VaultConfigV2 config;
    config.version = 2;
    config.enabled = true;
    config.recoveryKitWrap =
        vevu::Vault::wrapRecoveryKit("7K2MQ9XD4HTRPL3W8NCEZA6FJB", vevu::fixtures::sampleVaultKey());
    sample->vaultConfig.set(std::move(config));
}

std::unique_ptr<QWidget> vaultPane(void (*prepare)(SampleAppModel&), bool typedAndShown) {
    return vevu::gallery::appSample(
        prepare,
        [typedAndShown](AppModel& model) -> std::unique_ptr<QWidget> {
            auto pane = std::make_unique<vevu::VaultSettingsPane>(model);
            if (typedAndShown) {
                pane->passphraseSection()->currentField().setText(QStringLiteral("correct horse 1"));
                pane->passphraseSection()->newField().setText(QStringLiteral("battery staple"));
                pane->passphraseSection()->confirmField().setText(QStringLiteral("battery"));
                pane->recoveryKitSection()->reveal();
            }
            return pane;
        },
        vevu::VaultSettingsPane::paneWidth);
}

// A store that never calls the service, filled as after a load.
std::unique_ptr<HostedMCPStore> loadedStore(AppModel& model) {
    auto store = std::make_unique<HostedMCPStore>(
        std::shared_ptr<vevu::IdentityClient>(std::shared_ptr<vevu::IdentityClient>(), model.identity.get()),
        [](vevu::exec::Task) {}, [] { return SampleAppModel::pinnedMs; }, [](vevu::exec::Task) {});
    const std::vector<vevu::Brain>& brains = model.brains.get();
    if (!brains.empty()) {
        store->settings.set({{.brainId = brains.front().id, .name = brains.front().name, .publishShape = true}});
    }
    store->tokens.set({{.id = "t1", .label = "Claude", .createdAt = SampleAppModel::pinnedMs - 86'400'000}});
    store->newToken.set(vevu::MCPNewToken{.id = "t2", .label = "Backup", .secret = "vevu_mcp_3f9a0c1e7b"});
    store->phase.set(HostedMCPStore::Phase::ready());
    return store;
}

std::unique_ptr<QWidget> mcpPane(void (*prepare)(SampleAppModel&)) {
    return vevu::gallery::appSample(
        prepare,
        [](AppModel& model) -> std::unique_ptr<QWidget> {
            auto pane = std::make_unique<vevu::HostedMCPPane>(
                model, loadedStore, [](const vevu::MCPNewToken&, const vevu::HostedMCPForm::SaveDone&) {});
            // What the settings window's first showing of the pane does.
            QShowEvent shown;
            QCoreApplication::sendEvent(pane.get(), &shown);
            return pane;
        },
        vevu::HostedMCPPane::paneWidth);
}

void openVault(SampleAppModel& sample) { sample.openSampleVault(); }

vevu::gallery::Samples vaultPaneSamples() {
    return {
        {"locked", [] { return vaultPane(locked, false); }},
        {"unlocked", [] { return vaultPane(withRecoveryKit, false); }},
        {"typed-and-code-shown", [] { return vaultPane(withRecoveryKit, true); }},
    };
}

vevu::gallery::Samples mcpPaneSamples() {
    return {
        {"locked", [] { return mcpPane(locked); }},
        {"unlocked", [] { return mcpPane(openVault); }},
    };
}

// The window's root on the pane, with the app's pages.
std::unique_ptr<QWidget> settingsWindow(vevu::SettingsPane pane) {
    // The window is as wide as its page, or as its row of panes.
    constexpr int rowWidth = 500;
    const int width = pane == vevu::SettingsPane::mcp       ? vevu::HostedMCPPane::paneWidth
                      : pane == vevu::SettingsPane::general ? rowWidth
                                                            : std::max(rowWidth, vevu::VaultSettingsPane::paneWidth);
    return vevu::gallery::appSample(
        [pane](SampleAppModel& sample) {
            sample.openSampleVault();
            sample.settings.set(vevu::WindowSettings::paneSettingsKey, std::string(vevu::rawValue(pane)));
        },
        [](AppModel& model) -> std::unique_ptr<QWidget> {
            auto root = std::make_unique<vevu::WindowSettings>(model, vevu::settingsPages(model));
            // What the window's showing does for the page.
            QShowEvent shown;
            QCoreApplication::sendEvent(root->page(), &shown);
            return root;
        },
        width);
}

vevu::gallery::Samples windowSamples() {
    vevu::gallery::Samples samples;
    for (const vevu::SettingsPane pane : vevu::allSettingsPanes) {
        const std::string_view raw = vevu::rawValue(pane);
        samples.push_back(
            {QString::fromUtf8(raw.data(), qsizetype(raw.size())), [pane] { return settingsWindow(pane); }});
    }
    return samples;
}

std::unique_ptr<QWidget> generalPane(void (*prepare)(SampleAppModel&)) {
    auto host = vevu::gallery::appSample(
        prepare,
        [](AppModel& model) -> std::unique_ptr<QWidget> { return std::make_unique<vevu::GeneralSettingsPane>(model); },
        vevu::GeneralSettingsPane::paneWidth);
    // The permission as the section's first read finds it.
    auto& sample = static_cast<vevu::gallery::AppSampleHost&>(*host);
    if (auto* pane = dynamic_cast<vevu::GeneralSettingsPane*>(sample.screen()); pane && pane->reminderSection()) {
        pane->reminderSection()->refreshStatus();
        sample.sample().runPending();
    }
    return host;
}

void signedOutTrayOff(SampleAppModel& sample) {
    sample.settings.set("showMenuBarItem", false);
    sample->signedIn.set(false);
}

void notificationsOff(SampleAppModel& sample) {
    sample.openSampleVault();
    sample.notifications.status = vevu::AuthorizationStatus::denied;
}

vevu::gallery::Samples generalPaneSamples() {
    return {
        {"signed-in", [] { return generalPane(openVault); }},
        {"locked", [] { return generalPane(locked); }},
        {"signed-out-tray-off", [] { return generalPane(signedOutTrayOff); }},
        {"notifications-off", [] { return generalPane(notificationsOff); }},
    };
}

const vevu::gallery::Family windowFamily("SettingsWindow", windowSamples);
const vevu::gallery::Family generalFamily("GeneralSettingsPane", generalPaneSamples);
const vevu::gallery::Family vaultFamily("VaultSettingsPane", vaultPaneSamples);
const vevu::gallery::Family mcpFamily("HostedMCPPane", mcpPaneSamples);

}  // namespace
