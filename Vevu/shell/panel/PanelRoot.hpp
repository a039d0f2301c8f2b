// What the capture panel shows, 420 x 560: the header, a hairline, the
// account gate around the panel's home (the composer over the recent list,
// built by `makeHome` each time the vault opens) and the footer. Header and
// footer stay whatever the gate shows. The first time the root is shown it
// starts the model's launch sequence, which runs once per process.
//
//   panel.setContent(new PanelRoot(model, [&model] { return new PanelHome(model); }));
#pragma once

#include <QWidget>

#include <functional>

namespace vevu {

class AccountGate;
class AppModel;
class PanelFooter;
class PanelHeader;

class PanelRoot : public QWidget {
    Q_OBJECT

public:
    PanelRoot(AppModel& model, std::function<QWidget*()> makeHome, QWidget* parent = nullptr);
    ~PanelRoot() override;

    [[nodiscard]] PanelHeader& header() const { return *header_; }
    [[nodiscard]] AccountGate& gate() const { return *gate_; }
    [[nodiscard]] PanelFooter& footer() const { return *footer_; }
    [[nodiscard]] bool startedLaunch() const { return startedLaunch_; }

    static constexpr int width = 420;
    static constexpr int height = 560;
    static constexpr double dividerOpacity = 0.5;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& model_;
    PanelHeader* header_;
    AccountGate* gate_;
    PanelFooter* footer_;
    bool startedLaunch_ = false;
};

}  // namespace vevu
