// The composer's bottom row, 14 points apart: by mode the todo or await
// sentence, or the Attach and Record buttons of a thought; the Pause button
// while recording; then, at the trailing end, the encrypted badge and the
// submit button with its title, key hint and help. The row shows the values
// it is given and hands each press to the owner.
#pragma once

#include <QWidget>

#include <functional>

#include "Vevu/model/state/CaptureMode.hpp"

namespace vevu {

class ComposerSymbolButton;
class EncryptedBadge;
class SubmitButton;
class TextLabel;

class ComposerFooter : public QWidget {
public:
    static constexpr int spacing = 14;
    static constexpr int spacerMinimum = 8;

    struct Values {
        CaptureMode mode = CaptureMode::thought;
        bool focusPage = false;
        bool busy = false;
        bool recording = false;
        bool paused = false;  // the recording's clock is paused
        bool canSubmit = false;

        bool operator==(const Values&) const = default;
    };
    struct Actions {
        std::function<void()> attach;
        std::function<void()> record;
        std::function<void()> pause;
        std::function<void()> submit;
    };

    explicit ComposerFooter(Actions actions, QWidget* parent = nullptr);

    void apply(const Values& values);

    [[nodiscard]] TextLabel& modeText() const { return *modeText_; }
    [[nodiscard]] ComposerSymbolButton& attachButton() const { return *attach_; }
    [[nodiscard]] ComposerSymbolButton& recordButton() const { return *record_; }
    [[nodiscard]] ComposerSymbolButton& pauseButton() const { return *pause_; }
    [[nodiscard]] EncryptedBadge& badge() const { return *badge_; }
    [[nodiscard]] SubmitButton& submitButton() const { return *submit_; }

private:
    Values values_;
    bool applied_ = false;
    TextLabel* modeText_;
    ComposerSymbolButton* attach_;
    ComposerSymbolButton* record_;
    ComposerSymbolButton* pause_;
    EncryptedBadge* badge_;
    SubmitButton* submit_;
};

}  // namespace vevu
