// The thought's brain in the header bar: the brain's mark and name ("Inbox"
// when no brain of the model has the thought's brain id), read as "Brain: "
// and the name. Its menu lists the brains the thought may move to, worked
// out once each time it opens, the thought's own brain checked; choosing a
// row moves the thought there, the current brain included. Disabled for a
// locked thought.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "Vevu/screens/thought/header/HeaderMenuButton.hpp"
#include "kit/BrainMarkArt.hpp"

namespace vevu {

class AppModel;

class ThoughtBrainMenu : public HeaderMenuButton {
public:
    static constexpr double markSize = 16;
    static constexpr int markSpacing = 6;
    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 4;
    static constexpr const char* helpText = "Move to another brain";
    static constexpr const char* inboxName = "Inbox";
    static constexpr const char* pickerTitle = "Brain";

    explicit ThoughtBrainMenu(AppModel& model, QWidget* parent = nullptr);

    // The thought it moves and the brain it is in now (none: unknown).
    void showThought(const std::string& noteId, const std::string& brainId, const std::optional<Brain>& brain);

    // The name shown: the brain's, or "Inbox".
    [[nodiscard]] const QString& brainName() const { return name_; }
    [[nodiscard]] bool showsMark() const { return look_.has_value(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillPicker();
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] double markSide() const;

    AppModel& model_;
    std::string noteId_;
    std::string brainId_;
    QString name_;
    std::optional<BrainMarkLook> look_;
};

}  // namespace vevu
