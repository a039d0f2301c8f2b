// The hosted-MCP screens as the app runs them: a real store whose calls go
// to the suite's fake identity service over loopback and whose results come
// back through Qt's event loop. Tests wait for what the screen shows with
// QTest::qWaitFor and inject failures through the fake's switches.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/SwitchRow.hpp"
#include "kit/CardClock.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/QtMainExecutor.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/TextLabel.hpp"
#include "kit/WidgetAppearance.hpp"
#include "mcp/HostedMCPStore.hpp"
#include "mcp/MCPServiceCalls.hpp"
#include "support/BrainFixtures.hpp"
#include "support/MCPServiceFixture.hpp"

namespace vevu::fixtures {

// Tuesday 9 December 2025, 17:46:40 UTC.
inline constexpr double kScreenNow = 1'765'302'400'000;
inline constexpr int kWaitMs = 10'000;

inline CardClock pinnedCardClock() {
    return [] { return CardMoment{kScreenNow, time::Calendar("America/New_York")}; };
}

class HostedMCPScreenTest : public MCPServiceTest {
protected:
    void SetUp() override {
        MCPServiceTest::SetUp();
        QApplication::setPalette(appearancePalette(Appearance::light));
        ReduceMotion::setOn(false);
        store = std::make_unique<HostedMCPStore>(client, qtMainExecutor(), [] { return kScreenNow; });
    }

    // Waits until the store has no call of the screens running.
    [[nodiscard]] bool settled() const {
        return QTest::qWaitFor([this] { return !*store->tokenBusy && !store->busyBrain->has_value(); }, kWaitMs);
    }

    // The requests the fake got with this method and path prefix.
    [[nodiscard]] std::vector<CapturedRequest> requestsTo(const std::string& method, const std::string& prefix) {
        std::vector<CapturedRequest> found;
        for (CapturedRequest& request : fake().requests()) {
            if (request.method == method && request.path.rfind(prefix, 0) == 0) found.push_back(std::move(request));
        }
        return found;
    }

    std::unique_ptr<HostedMCPStore> store;
};

// The visible widgets of a type below root, in creation order. Found by
// dynamic_cast: the form's own widgets carry no meta-object of their own.
template <class Widget>
std::vector<Widget*> shownBelow(QWidget& root) {
    std::vector<Widget*> shown;
    for (QWidget* child : root.findChildren<QWidget*>()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget != nullptr && child->isVisibleTo(&root)) shown.push_back(widget);
    }
    return shown;
}

// The shown button whose text (or label) reads `text`; null when none.
inline QAbstractButton* buttonReading(QWidget& root, const QString& text) {
    for (QAbstractButton* button : shownBelow<QAbstractButton>(root)) {
        const auto* icon = dynamic_cast<IconTextButton*>(button);
        if ((icon != nullptr ? icon->label() : button->text()) == text) return button;
    }
    return nullptr;
}

// The shown switch named `name` for assistive technology; null when none.
inline SwitchRow* switchNamed(QWidget& root, const QString& name) {
    for (SwitchRow* row : shownBelow<SwitchRow>(root)) {
        if (row->box().accessibleName() == name) return row;
    }
    return nullptr;
}

inline std::vector<QString> switchNames(QWidget& root) {
    std::vector<QString> names;
    for (SwitchRow* row : shownBelow<SwitchRow>(root)) names.push_back(row->box().accessibleName());
    return names;
}

// Whether a shown kit label reads exactly `text`.
inline bool showsText(QWidget& root, const QString& text) {
    for (TextLabel* label : shownBelow<TextLabel>(root)) {
        if (label->text() == text) return true;
    }
    return false;
}

}  // namespace vevu::fixtures
