// The capture panel's content while the vault is open: the composer, which
// takes the keyboard focus when it appears, over the recent list, 14 points
// apart and 14 points in from every edge. The composer is drawn above the
// list, and its mention menu hangs over the list.
#pragma once

#include <QWidget>

namespace vevu {

class AppModel;
class CaptureComposer;
class RecentHomeScreen;

class PanelHome : public QWidget {
public:
    static constexpr int spacing = 14;
    static constexpr int padding = 14;

    explicit PanelHome(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] CaptureComposer& composer() const { return *composer_; }
    [[nodiscard]] RecentHomeScreen& recent() const { return *recent_; }

private:
    CaptureComposer* composer_;
    RecentHomeScreen* recent_;
};

}  // namespace vevu
