// The settings window's root: a row of panes and the page of the chosen
// one. The chosen pane is kept in the app's settings ("settingsPane", as
// its raw value), so the window opens where the user left it, and any write
// of the key (another part of the app choosing the pane before it shows the
// window) moves an open window too.
//
// A page lives only while its pane is chosen: choosing another deletes it,
// and coming back makes a new one from the page maker; choosing the pane
// already shown keeps it as it is. The window takes the size the page sets.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

#include "Vevu/shell/windows/SettingsPane.hpp"
#include "Vevu/shell/windows/WindowViews.hpp"
#include "storage/SettingsStore.hpp"

class QTabBar;
class QVBoxLayout;

namespace vevu {

class AppModel;

class WindowSettings final : public QWidget {
    Q_OBJECT
public:
    using Pane = SettingsPane;
    static constexpr std::array allPanes = allSettingsPanes;
    static constexpr std::string_view paneSettingsKey = "settingsPane";

    [[nodiscard]] static std::string_view rawValue(Pane pane) { return vevu::rawValue(pane); }
    [[nodiscard]] static std::optional<Pane> paneNamed(std::string_view raw) { return settingsPaneNamed(raw); }
    [[nodiscard]] static std::string_view title(Pane pane) { return settingsPaneTitle(pane); }

    // The stored pane; general when none is stored or the value names none.
    [[nodiscard]] static Pane storedPane(const SettingsStore& settings);

    // `makePage` makes each pane's page; empty shows the pane's title
    // instead.
    explicit WindowSettings(AppModel& model, WindowViews::SettingsPageMaker makePage = {}, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] Pane pane() const noexcept { return pane_; }
    // The page shown now.
    [[nodiscard]] QWidget* page() const noexcept { return page_; }
    [[nodiscard]] QTabBar& paneRow() const noexcept { return *tabs_; }
    // Stores the pane, which shows it.
    void setPane(Pane pane);
    // Shows the pane stored now.
    void followStoredPane();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void display(Pane pane);
    [[nodiscard]] QWidget* makePage(Pane pane);

    AppModel& model_;
    SettingsStore& settings_;
    WindowViews::SettingsPageMaker makePage_;
    QTabBar* tabs_;
    QVBoxLayout* layout_;
    QPointer<QWidget> page_;
    Pane pane_ = Pane::general;
    SettingsSubscription following_;
};

}  // namespace vevu
