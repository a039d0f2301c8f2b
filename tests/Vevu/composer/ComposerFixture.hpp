// A capture composer over a model of fakes on a temporary data folder: the
// vault unlocked with a test key, the clock at 09:00 on Wednesday 16
// December 2026 in New York (the tests' pinned zone and locale), and the
// composer shown in a window of the panel's width.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/model/AppModel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

class ComposerTest : public WidgetTest {
protected:
    static constexpr double morning = localMs(2026, 12, 16, 9, 0, -5);

    void SetUp() override {
        WidgetTest::SetUp();
        parts.rt.clock.setWallMillis(morning);
        model->dek.set(keyOf(7));
    }
    void TearDown() override {
        window.reset();
        settle();
    }

    // The composer in a shown window of `width` x `height`.
    CaptureComposer& show(CaptureComposer::Flags flags, int width = 420, int height = 520) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        composer = new CaptureComposer(*model, flags, window.get());
        layout->addWidget(composer, flags.fillsWindow ? 1 : 0);
        if (!flags.fillsWindow) layout->addStretch(1);
        window->resize(width, height);
        EXPECT_TRUE(showAndWait(*window));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *composer;
    }
    static CaptureComposer::Flags panel() { return {.focusOnAppear = true, .canFocus = false, .fillsWindow = false}; }
    static CaptureComposer::Flags stream() { return {.focusOnAppear = false, .canFocus = true, .fillsWindow = false}; }
    static CaptureComposer::Flags focusPage() {
        return {.focusOnAppear = false, .canFocus = true, .fillsWindow = true};
    }

    // Turns the event loop until what the composer queued has run.
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void setTags(const std::vector<std::string>& names) {
        std::vector<Tag> tags;
        for (const std::string& name : names) {
            Tag tag;
            tag.id = "tag-" + name;
            tag.name = name;
            tags.push_back(std::move(tag));
        }
        model->tags.set(std::move(tags));
    }
    void type(std::string draft) {
        const auto cursor = static_cast<std::int64_t>(QString::fromStdString(draft).size());
        model->updateCaptureDraft(std::move(draft), cursor);
    }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::unique_ptr<QWidget> window;
    CaptureComposer* composer = nullptr;
};

}  // namespace vevu::fixtures
