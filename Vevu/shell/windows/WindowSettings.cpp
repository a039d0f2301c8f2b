#include "Vevu/shell/windows/WindowSettings.hpp"

#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "kit/PlainText.hpp"

namespace vevu {

namespace {

// The room above the row of panes.
constexpr int rowTopPadding = 12;
// A stand-in page's size: the window's smallest.
constexpr QSize standInSize{460, 400};

QString paneText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

int indexOf(SettingsPane pane) { return static_cast<int>(pane); }

}  // namespace

std::string_view rawValue(SettingsPane pane) {
    switch (pane) {
        case SettingsPane::general: return "general";
        case SettingsPane::brains: return "brains";
        case SettingsPane::templates: return "templates";
        case SettingsPane::vault: return "vault";
        case SettingsPane::mcp: return "mcp";
    }
    return "general";
}

std::string_view settingsPaneTitle(SettingsPane pane) {
    switch (pane) {
        case SettingsPane::general: return "General";
        case SettingsPane::brains: return "Brains & Tags";
        case SettingsPane::templates: return "Todo Templates";
        case SettingsPane::vault: return "Vault";
        case SettingsPane::mcp: return "Hosted MCP";
    }
    return "General";
}

std::optional<SettingsPane> settingsPaneNamed(std::string_view raw) {
    for (const SettingsPane pane : allSettingsPanes) {
        if (rawValue(pane) == raw) return pane;
    }
    return std::nullopt;
}

WindowSettings::Pane WindowSettings::storedPane(const SettingsStore& settings) {
    const auto raw = settings.get<std::string>(paneSettingsKey);
    if (!raw) return Pane::general;
    return paneNamed(*raw).value_or(Pane::general);
}

WindowSettings::WindowSettings(AppModel& model, WindowViews::SettingsPageMaker makePage, QWidget* parent)
    : QWidget(parent),
      model_(model),
      settings_(model.settings()),
      makePage_(std::move(makePage)),
      tabs_(new QTabBar(this)),
      layout_(new QVBoxLayout(this)) {
    setObjectName("WindowSettings");
    for (const Pane pane : allPanes) tabs_->addTab(mnemonicSafe(paneText(title(pane))));
    tabs_->setExpanding(false);
    // Every segment stays in sight: the window is at least as wide as the row.
    tabs_->setUsesScrollButtons(false);
    tabs_->setDrawBase(false);
    tabs_->setAccessibleName("Pane");
    // Reached by Tab as well as by a click; Left and Right move along it.
    tabs_->setFocusPolicy(Qt::StrongFocus);
    layout_->setContentsMargins(0, rowTopPadding, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(tabs_, 0, Qt::AlignHCenter);
    display(storedPane(settings_));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < int(allPanes.size())) setPane(allPanes[std::size_t(index)]);
    });
    following_ = settings_.subscribe(paneSettingsKey, model_.runtime().mainExecutor(), [self = QPointer(this)] {
        if (self) self->followStoredPane();
    });
}

void WindowSettings::setPane(Pane pane) {
    // Stored first: whoever follows the key sees the same pane.
    settings_.set(paneSettingsKey, std::string(rawValue(pane)));
    display(pane);
}

void WindowSettings::followStoredPane() { display(storedPane(settings_)); }

void WindowSettings::display(Pane pane) {
    if (page_ && pane == pane_) return;
    pane_ = pane;
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(indexOf(pane));
    }
    // The old page goes before the new one is made, so the two never live
    // side by side (each may hold a store or a timer of its own).
    delete page_.data();
    page_ = makePage(pane);
    layout_->addWidget(page_, 1, Qt::AlignHCenter);
    page_->show();
}

QWidget* WindowSettings::makePage(Pane pane) {
    if (makePage_) {
        if (QWidget* made = makePage_(pane)) return made;
    }
    auto* standIn = new QLabel(paneText(title(pane)));
    standIn->setAlignment(Qt::AlignCenter);
    standIn->setFixedSize(standInSize);
    return standIn;
}

void WindowSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window's first focus is the row of panes.
    if (QWidget* inside = window()->focusWidget(); inside == nullptr || inside == window()) tabs_->setFocus();
}

}  // namespace vevu
