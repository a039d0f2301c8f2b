// The panel's fixed top row: the app icon and "Vevu", then, on the right,
// the brain picker (only while the vault is open and has brains) and the
// "More" menu.
#pragma once

#include <QWidget>

#include <vector>

#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class BrainPicker;
class PanelMenu;

class PanelHeader : public QWidget {
    Q_OBJECT

public:
    explicit PanelHeader(AppModel& model, QWidget* parent = nullptr);
    ~PanelHeader() override;

    [[nodiscard]] BrainPicker& brainPicker() const { return *picker_; }
    [[nodiscard]] PanelMenu& menu() const { return *menu_; }
    // Whether the picker is part of the row now.
    [[nodiscard]] bool showsBrainPicker() const;

    static constexpr int iconSize = 24;
    static constexpr int spacing = 10;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 10;

private:
    void applyPicker();

    AppModel& model_;
    BrainPicker* picker_;
    PanelMenu* menu_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
