// The settings window's root: a row of panes and the page of the chosen
// one. The chosen pane is kept in the app's settings ("settingsPane", as
// its raw value), so the window opens where the user left it and other
// parts of the app can choose the pane before they show the window.
//
// For now the pages are empty; the real panes replace them in this file.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

class QTabBar;
class QLabel;

namespace vevu {

class AppModel;
class SettingsStore;

class WindowSettings final : public QWidget {
    Q_OBJECT
public:
    enum class Pane { general, brains, templates, vault, mcp };
    static constexpr std::array allPanes{Pane::general, Pane::brains, Pane::templates, Pane::vault, Pane::mcp};
    static constexpr std::string_view paneSettingsKey = "settingsPane";

    [[nodiscard]] static std::string_view rawValue(Pane pane);
    [[nodiscard]] static std::optional<Pane> paneNamed(std::string_view raw);
    [[nodiscard]] static std::string_view title(Pane pane);

    // The stored pane; general when none is stored or the text names none.
    [[nodiscard]] static Pane storedPane(const SettingsStore& settings);

    explicit WindowSettings(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] Pane pane() const noexcept { return pane_; }
    // Shows the pane and stores it.
    void setPane(Pane pane);
    // Shows the pane stored now (another part of the app may have chosen one).
    void followStoredPane();

    [[nodiscard]] QSize sizeHint() const override;

private:
    void display(Pane pane);

    AppModel& model_;
    SettingsStore& settings_;
    QTabBar* tabs_;
    QLabel* page_;
    Pane pane_ = Pane::general;
};

}  // namespace vevu
