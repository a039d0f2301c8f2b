// The page of one hosted-MCP connection: whether it may write and which
// personal brains, the URL that gets a notice after each saved change and
// the secret that signs those notices, and revoking it.
//
// The page keeps no copy of the connection: it looks it up by id in the
// store's tokens each time it renders, and shows that it was revoked once
// it is gone, whichever way it went. Each action calls the store and
// forgets it; results arrive through the store's fields. The page dismisses
// itself only after its own revoke, and only when the connection is gone.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "mcp/HostedMCPStore.hpp"

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace vevu {

class ContentSlot;
class FormSection;
class IconTextButton;
class SelectableText;
class SwitchRow;
class TextLabel;
class WriteBrainToggles;

class MCPTokenPage : public QWidget {
public:
    static constexpr const char* revokedText = "This connection was revoked.";
    static constexpr const char* noURLFooter = "This connection has no URL, so it sends no notice.";

    // `writable` are the brains the connection may be allowed to write;
    // `webHost` names the web app in the footer; `dismiss` pops the page.
    MCPTokenPage(HostedMCPStore& store, std::string tokenId, std::vector<Brain> writable, std::string webHost,
                 std::function<void()> dismiss, QWidget* parent = nullptr);
    ~MCPTokenPage() override;

    [[nodiscard]] const std::string& tokenId() const { return tokenId_; }
    // The connection's label, "Connection" while it is not listed.
    [[nodiscard]] QString title() const;

    [[nodiscard]] IconTextButton& backButton() const { return *back_; }
    [[nodiscard]] QLineEdit& urlField() const { return *url_; }
    [[nodiscard]] QPushButton& urlButton() const { return *urlButton_; }
    [[nodiscard]] QPushButton& revokeButton() const { return *revokeButton_; }
    // Null while the confirmation is not open.
    [[nodiscard]] QMessageBox* confirmation() const;

    // The button's title and enabled state for the field's text and the
    // saved URL.
    [[nodiscard]] static QString urlButtonTitle(const QString& typed, const std::optional<std::string>& saved);
    [[nodiscard]] static bool urlButtonEnabled(const QString& typed, const std::optional<std::string>& saved,
                                               bool busy);

    // The brains the connection may be allowed to write changed; the page
    // shows them, the typed URL kept.
    void setWritable(std::vector<Brain> writable);

private:
    [[nodiscard]] std::optional<MCPToken> connection() const;
    [[nodiscard]] QWidget* buildWritesSection(const MCPToken& token);
    void buildNoticeSection();
    void buildRevokeSection();
    void render();
    void renderSoon();
    void applyBusy();
    void updateURLButton();
    void saveURL();
    void confirmRevoke();

    HostedMCPStore& store_;
    std::string tokenId_;
    std::vector<Brain> writable_;
    std::string webHost_;
    std::function<void()> dismiss_;
    bool filled_ = false;  // the field took the saved URL when the connection first showed
    bool renderQueued_ = false;

    TextLabel* title_;
    IconTextButton* back_;
    TextLabel* revoked_;
    ContentSlot* writes_;
    FormSection* notice_ = nullptr;
    QLineEdit* url_ = nullptr;
    QPushButton* urlButton_ = nullptr;
    QWidget* secretRow_ = nullptr;
    SelectableText* secret_ = nullptr;
    FormSection* revokeSection_ = nullptr;
    QPushButton* revokeButton_ = nullptr;
    // The writes section's controls now shown, for the busy state.
    QPointer<SwitchRow> writeSwitch_;
    QPointer<WriteBrainToggles> toggles_;
    std::vector<Observation> observations_;  // last: cut first
};

}  // namespace vevu
