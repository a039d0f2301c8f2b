// An invitation to someone else's shared brain in the window sidebar: the
// brain's mark and name, a sentence saying where it stands, and, until it
// is accepted, Accept and Decline, both disabled while a request for this
// invitation runs. The row selects nothing; the model does the work and
// changes the invitations itself.
#pragma once

#include <QWidget>

#include "Vevu/shell/sidebar/SidebarRows.hpp"

namespace vevu {

class AppModel;
class PanelButton;
class SidebarItemRow;
class TextLabel;

class SharedInviteRow : public QWidget {
public:
    explicit SharedInviteRow(AppModel& model, QWidget* parent = nullptr);

    void setRow(const SidebarRow& row, bool busy);
    [[nodiscard]] const SidebarRow& row() const noexcept { return row_; }

    [[nodiscard]] TextLabel& sentence() const noexcept { return *sentence_; }
    [[nodiscard]] PanelButton& acceptButton() const noexcept { return *accept_; }
    [[nodiscard]] PanelButton& declineButton() const noexcept { return *decline_; }
    [[nodiscard]] bool showsButtons() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    static constexpr const char* invitedText = "You're invited to this shared brain.";
    static constexpr const char* acceptedText = "Accepted. It opens here once the owner's Vevu adds you.";

private:
    void answer(bool accept);
    void showBusy(bool busy);

    AppModel& model_;
    SidebarRow row_;
    SidebarItemRow* name_;
    TextLabel* sentence_;
    QWidget* buttons_;
    PanelButton* accept_;
    PanelButton* decline_;
};

}  // namespace vevu
