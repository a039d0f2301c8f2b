// Between the user and the vault's content: shows the content while the
// vault is open, and otherwise covers it with the one account screen the
// model's state calls for (AccountGateDecision.hpp): a spinner while the
// app launches, sign-in, vault loading or sync, create vault, the recovery
// kit, unlock. The panel wraps its capture content in one; the main window
// and each thought window wrap theirs, with a width limit for the screens.
//
// The content is built when the vault opens and deleted when the gate
// covers again; it is never built, shown, focusable or reachable by
// assistive technology while the data key is absent. Locking, signing out,
// a new recovery kit or losing the key covers at once, without animation.
// After the unlock screen the gate keeps covering for one more turn of the
// event loop, then the lock screen leaves with the lock's exit (it grows
// and fades, or only fades under reduce motion) and the content beneath is
// revealed; other ways of opening (confirming a new vault's recovery kit)
// reveal at once, and a gate first shown while the vault is open shows the
// content directly. A screen is built fresh only when the screen the state
// calls for changes, never on other changes of the model, so what the user
// typed stays.
//
// While the model holds a pending switch to another account, the gate asks
// whether to go ahead, over whatever it shows.
//
//   auto* gate = new AccountGate(model, 460, [&model] { return new MainColumns(model); });
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Vevu/shell/account/AccountGateDecision.hpp"
#include "kit/ObserveOnMain.hpp"

#include <QMessageBox>

namespace vevu {

class AppModel;
struct AccountSwitch;

class AccountGate : public QWidget {
    Q_OBJECT

public:
    // `gateWidth`: the widest an account screen may be (centred, 24 points
    // below the top); none lets it take the whole width. `makeUnlocked`
    // builds the content each time the vault opens; the gate owns it.
    AccountGate(AppModel& model, std::optional<int> gateWidth, std::function<QWidget*()> makeUnlocked,
                QWidget* parent = nullptr);
    ~AccountGate() override;

    // The content while the vault is open; null otherwise.
    [[nodiscard]] QWidget* content() const { return content_; }
    // The covering screen; null while the content is revealed.
    [[nodiscard]] QWidget* screen() const { return screen_; }
    // The covering layer: the screen on the canvas, over the whole gate.
    [[nodiscard]] QWidget* coveringPage() const { return page_; }
    // Which screen covers; none while the content is revealed.
    [[nodiscard]] std::optional<GateScreen> shownScreen() const;
    [[nodiscard]] bool isCovering() const { return !page_.isNull(); }
    // The account switch question while it is up; null otherwise.
    [[nodiscard]] QMessageBox* switchAlert() const { return switchAlert_; }
    // How many account screens the gate has built.
    [[nodiscard]] int screensBuilt() const { return screensBuilt_; }

    static constexpr int screenTopPadding = 24;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Follows the model: the reveal rules, then the layers.
    void followModel();
    void followOpenChange(bool open);
    void revealAfterUnlock();
    void showLayers();
    void buildContent();
    void dropContent();
    void cover(GateScreen shown);
    void uncover();
    [[nodiscard]] QWidget* makeScreen(GateScreen shown);
    void placeLayers();
    void askAboutSwitch(const std::optional<AccountSwitch>& pending);
    void closeSwitchAlert();

    AppModel& model_;
    std::optional<int> gateWidth_;
    std::function<QWidget*()> makeUnlocked_;
    // Whether the content was revealed since the vault last opened; none
    // until the gate first saw the vault's state.
    std::optional<bool> revealed_;
    // The unlock screen was the last account screen: opening plays the
    // lock's exit.
    bool leavingUnlock_ = false;
    std::optional<bool> wasOpen_;
    QPointer<QWidget> content_;
    QPointer<QWidget> page_;
    QPointer<QWidget> screen_;
    std::optional<GateScreen> screenShown_;
    QPointer<QMessageBox> switchAlert_;
    int screensBuilt_ = 0;
    bool updating_ = false;
    bool updateAgain_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu
