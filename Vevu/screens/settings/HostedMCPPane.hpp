// The Hosted MCP pane of the settings window: the hosted-MCP form over a
// store of the pane's own, given the vault's brains, the MCP server address
// of the web app, its host, and the saving of a new token to the user's
// Passwords (PasswordsSave.hpp). While the model holds no data key it shows
// only the locked notice, and nothing asks the service anything.
//
// The store is made the first time the pane shows, locked or not, and kept
// for as long as the pane lives: locking replaces the form by the notice and
// keeps the store; unlocking shows a new form over the same store, which
// loads again as it shows.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "forms/HostedMCPForm.hpp"

class QStackedWidget;

namespace vevu {

class AppModel;
class HostedMCPStore;
class LockedNotice;

class HostedMCPPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int paneWidth = 560;
    static constexpr int paneHeight = 620;
    static constexpr const char* lockedSentence = "Unlock Vevu to manage Hosted MCP.";

    // Makes the pane's store; the default talks to the service through the
    // model's identity client, its calls on the model's pool.
    using MakeStore = std::function<std::unique_ptr<HostedMCPStore>(AppModel&)>;
    [[nodiscard]] static std::unique_ptr<HostedMCPStore> serviceStore(AppModel& model);

    // Without a store maker the pane makes serviceStore(); without a saver
    // it saves to Passwords through the Secret Service.
    explicit HostedMCPPane(AppModel& model, QWidget* parent = nullptr);
    HostedMCPPane(AppModel& model, MakeStore makeStore, HostedMCPForm::SaveToPasswords saveToPasswords,
                  QWidget* parent = nullptr);
    ~HostedMCPPane() override;
    HostedMCPPane(const HostedMCPPane&) = delete;
    HostedMCPPane& operator=(const HostedMCPPane&) = delete;

    [[nodiscard]] bool showsLocked() const;
    // Null until the pane first shows.
    [[nodiscard]] HostedMCPStore* store() const { return store_.get(); }
    // Null while locked or before the store is made.
    [[nodiscard]] HostedMCPForm* form() const { return form_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Saves through the Secret Service off the main thread and answers the
    // form on it, while the pane lives.
    [[nodiscard]] HostedMCPForm::SaveToPasswords passwordsSaver();
    void redraw();
    void dropForm();

    AppModel& model_;
    MakeStore makeStore_;
    HostedMCPForm::SaveToPasswords saveToPasswords_;
    std::unique_ptr<HostedMCPStore> store_;
    QStackedWidget* stack_;
    LockedNotice* locked_;
    QWidget* placeholder_;
    HostedMCPForm* form_ = nullptr;
    ScreenRedraws redraws_;  // last: cut first
};

}  // namespace vevu
