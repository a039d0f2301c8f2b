#include "Vevu/shell/windows/WindowSettings.hpp"

#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "kit/PlainText.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

namespace {

// The page's size: at least the window's smallest size.
constexpr QSize pageSize{460, 400};

int indexOf(WindowSettings::Pane pane) { return static_cast<int>(pane); }

}  // namespace

std::string_view WindowSettings::rawValue(Pane pane) {
    switch (pane) {
        case Pane::general: return "general";
        case Pane::brains: return "brains";
        case Pane::templates: return "templates";
        case Pane::vault: return "vault";
        case Pane::mcp: return "mcp";
    }
    return "general";
}

std::string_view WindowSettings::title(Pane pane) {
    switch (pane) {
        case Pane::general: return "General";
        case Pane::brains: return "Brains & Tags";
        case Pane::templates: return "Todo Templates";
        case Pane::vault: return "Vault";
        case Pane::mcp: return "Hosted MCP";
    }
    return "General";
}

std::optional<WindowSettings::Pane> WindowSettings::paneNamed(std::string_view raw) {
    for (const Pane pane : allPanes) {
        if (rawValue(pane) == raw) return pane;
    }
    return std::nullopt;
}

WindowSettings::Pane WindowSettings::storedPane(const SettingsStore& settings) {
    const auto raw = settings.get<std::string>(paneSettingsKey);
    if (!raw) return Pane::general;
    return paneNamed(*raw).value_or(Pane::general);
}

WindowSettings::WindowSettings(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), settings_(model.settings()), tabs_(new QTabBar(this)), page_(new QLabel(this)) {
    setObjectName("WindowSettings");
    for (const Pane pane : allPanes)
        tabs_->addTab(mnemonicSafe(QString::fromUtf8(title(pane).data(), qsizetype(title(pane).size()))));
    tabs_->setExpanding(false);
    tabs_->setAccessibleName("Pane");
    page_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_, 0, Qt::AlignHCenter);
    layout->addWidget(page_, 1);
    display(storedPane(settings_));
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < int(allPanes.size())) setPane(allPanes[std::size_t(index)]);
    });
}

void WindowSettings::setPane(Pane pane) {
    settings_.set(paneSettingsKey, std::string(rawValue(pane)));
    display(pane);
}

void WindowSettings::followStoredPane() { display(storedPane(settings_)); }

void WindowSettings::display(Pane pane) {
    pane_ = pane;
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(indexOf(pane));
    const std::string_view name = title(pane);
    page_->setText(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

QSize WindowSettings::sizeHint() const { return pageSize; }

}  // namespace vevu
