// The panel header's choice of the brain new captures go into: a small
// bordered button showing the capture brain's mark and name, whose menu
// lists the brains a picker offers (the unarchived ones in brain order, and
// the current one even when archived), the current one checked. Choosing
// one stores it as the capture brain; a /brain typed in the capture still
// wins over it.
#pragma once

#include <QPushButton>
#include <QString>

#include <optional>
#include <vector>

#include "kit/BrainMarkArt.hpp"
#include "kit/ObserveOnMain.hpp"

class QMenu;

namespace vevu {

class AppModel;

class BrainPicker : public QPushButton {
    Q_OBJECT

public:
    explicit BrainPicker(AppModel& model, QWidget* parent = nullptr);
    ~BrainPicker() override;

    // The menu, rebuilt from the model each time it is about to show.
    [[nodiscard]] QMenu& brainMenu() const { return *menu_; }
    void refreshMenu();

    // The name on the button; empty with no brain.
    [[nodiscard]] const QString& brainName() const { return name_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr const char* helpText = "Brain for new vevus. A /brain in the text still wins.";
    static constexpr double markSize = 16;
    static constexpr int markSpacing = 6;
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 3;
    static constexpr qreal cornerRadius = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCaptureBrain();
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] double markSide() const;

    AppModel& model_;
    QMenu* menu_;
    QString name_;
    std::optional<BrainMarkLook> look_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
