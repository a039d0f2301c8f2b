// The settings screen of hosted MCP: which personal brains are published to
// the service's hosted copy (and with full text), the AI writes waiting for
// the vault, the server address to paste into an AI tool, the connections,
// and making a token. A connection opens on its own page (MCPTokenPage),
// pushed onto the form's own stack.
//
// Every service state lives in the HostedMCPStore, which outlives the form;
// the form keeps only the draft of the next token and what it last copied.
// Each action calls its store operation and forgets it; results arrive
// through the store's fields, which the form observes. Showing the form
// loads the store; the load is not cancelled when the form goes away, since
// the store keeps its result for the next showing. A failure's sentence
// shows in the "Hosted MCP" alert; closing it clears the store's message.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/CardClock.hpp"
#include "kit/ObserveOnMain.hpp"
#include "mcp/HostedMCP.hpp"
#include "mcp/HostedMCPStore.hpp"

class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace vevu {

class ContentSlot;
class FormColumn;
class FormSection;
class MCPTokenPage;
class SwitchRow;
class WriteBrainToggles;

class HostedMCPForm : public QWidget {
public:
    // Called on the main thread with the sentence to show when saving
    // failed, nothing when it worked.
    using SaveDone = std::function<void(std::optional<std::string> failure)>;
    // Saves a new token where the user keeps passwords and calls `done`.
    using SaveToPasswords = std::function<void(const MCPNewToken& token, SaveDone done)>;

    // The longest label of a new token, in user-perceived characters.
    static constexpr std::size_t labelLimit = 80;
    static constexpr const char* alertTitle = "Hosted MCP";

    // `endpoint` is the server address (HostedMCP::endpoint), `webHost` the
    // web app's host that the texts name. Without `saveToPasswords` the form
    // offers no saving.
    HostedMCPForm(HostedMCPStore& store, std::vector<Brain> brains, std::string endpoint, std::string webHost,
                  SaveToPasswords saveToPasswords = {}, CardClock clock = systemCardClock(), QWidget* parent = nullptr);
    ~HostedMCPForm() override;

    [[nodiscard]] QStackedWidget& stack() const { return *stack_; }
    // The connection page on top, null while the form shows.
    [[nodiscard]] MCPTokenPage* page() const;
    [[nodiscard]] QLineEdit& labelField() const { return *label_; }
    [[nodiscard]] QPushButton& createButton() const { return *create_; }
    // Null while no failure is shown.
    [[nodiscard]] QMessageBox* alert() const;

    // Opens the page of a connection, as its row does.
    void openConnection(const std::string& tokenId);

    // The vault's brains changed: the form and an open connection page show
    // the new ones in place, keeping the token draft (what it chose of the
    // brains still writable), the new token and whether it was saved.
    void setBrains(std::vector<Brain> brains);

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QWidget* buildPhase();
    [[nodiscard]] QWidget* buildLoading() const;
    [[nodiscard]] QWidget* buildFailed(const std::string& failure);
    [[nodiscard]] FormSection* buildIntro() const;
    [[nodiscard]] FormSection* buildBrains();
    [[nodiscard]] FormSection* buildWrites();
    [[nodiscard]] FormSection* buildConnect();
    [[nodiscard]] FormSection* buildConnections();
    [[nodiscard]] FormSection* buildNewToken(const MCPNewToken& token);
    void buildTokenSection();
    [[nodiscard]] QWidget* buildDraftBrains();

    void render();
    void renderSoon();
    void applyBusy();
    void showMessage(const std::optional<std::string>& message);
    void copy(const std::string& text);
    void cutLabel();
    void createToken();
    void saveNewToken(const MCPNewToken& token);
    void closeConnection();

    HostedMCPStore& store_;
    std::vector<Brain> brains_;
    std::string endpoint_;
    std::string webHost_;
    SaveToPasswords saveToPasswords_;
    CardClock clock_;

    // The draft of the next token (its label is the field's text) and what
    // the form last copied.
    bool mintWrite_ = false;
    HostedMCP::WriteList mintBrainIds_;
    std::optional<std::string> copied_;
    bool savedToPasswords_ = false;
    bool renderQueued_ = false;

    QStackedWidget* stack_;
    FormColumn* column_;
    ContentSlot* phase_;
    FormSection* tokenSection_ = nullptr;
    QLineEdit* label_ = nullptr;
    SwitchRow* mintWriteSwitch_ = nullptr;
    ContentSlot* draftBrains_ = nullptr;
    QPushButton* create_ = nullptr;
    std::vector<QPointer<SwitchRow>> brainSwitches_;
    QPointer<WriteBrainToggles> draftToggles_;
    QPointer<MCPTokenPage> page_;
    QPointer<QMessageBox> alert_;
    std::vector<Observation> observations_;  // last: cut first
};

}  // namespace vevu
