// The box in which the user writes a capture: a thought, a todo or an
// await. It holds no capture state: the draft, caret, mode, pending files,
// recording and messages are the model's, every key and button calls a
// model action, and two composers on screen (the panel's and the main
// window's) show the same capture.
//
// From top to bottom: the header (the mode picker and, where the host
// allows, the focus button), the recording strip while recording, the
// writing area (the capture field with its placeholder, or on a focus page
// in thought mode the rich-text page), the understood chips, the pending
// files and the footer; under the box the notice, mailbox and error lines.
// The mention menu hangs below the box (on the focus page it rises into
// it), drawn over whatever lies there in the window.
//
// A change of the model shows at once, inside the change: the field, the
// placeholder, the border, the menu, enabled states and titles, and a new
// writing area or recording strip (the old one is hidden at once and
// deleted later, never inside its own event). The understood row follows
// on the next turn of the event loop, at most once per turn however many
// changes arrive, so typing never waits on the capture engine.
//
// The whole composer takes dropped files; drags over the field itself are
// the field's. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class CaptureField;
class ComposerBox;
class ComposerFooter;
class ComposerMessages;
class ComposerSymbolButton;
class FocusPageText;
class MentionMenu;
class ModePicker;
class PageLayout;
class PendingStrip;
class RecordingStrip;
class TextLabel;
class UnderstoodRow;

class CaptureComposer : public QWidget {
public:
    struct Flags {
        bool focusOnAppear = false;  // the field takes the focus when first shown
        bool canFocus = false;       // the header shows the focus button
        bool fillsWindow = false;    // the composer is the focus page
    };

    static constexpr int columnSpacing = 8;
    static constexpr int headerSpacing = 8;
    static constexpr int fieldHeight = 72;
    static constexpr int menuGap = 6;
    static constexpr int focusPageMenuOffset = -52;
    static constexpr int emptyMenuOffset = 50;
    static constexpr QPoint placeholderOffset{5, 6};

    CaptureComposer(AppModel& model, Flags flags, QWidget* parent = nullptr);
    ~CaptureComposer() override;
    CaptureComposer(const CaptureComposer&) = delete;
    CaptureComposer& operator=(const CaptureComposer&) = delete;

    // How far the mention menu is moved down from resting on the box's
    // bottom edge: into the box on the focus page, else its height plus a
    // gap, so that it hangs 6 points below the box.
    [[nodiscard]] static int mentionMenuOffset(bool focusPage, std::size_t choices);

    [[nodiscard]] const Flags& flags() const { return flags_; }
    // The rich-text page is the writing area (focus page, thought mode).
    [[nodiscard]] bool writesOnPage() const;

    // Runs what the next turn would: the understood row follows the model
    // now.
    void evaluate();
    // How many times the understood row has read the draft.
    [[nodiscard]] std::size_t understoodReads() const { return understoodReads_; }

    // The parts as shown, for tests, the gallery and the hosts.
    [[nodiscard]] ComposerBox& box() const { return *box_; }
    [[nodiscard]] ModePicker& modePicker() const { return *picker_; }
    [[nodiscard]] ComposerSymbolButton* focusButton() const { return focusButton_; }
    // The field while it is the writing area, else null.
    [[nodiscard]] CaptureField* field() const { return field_; }
    [[nodiscard]] TextLabel* placeholder() const { return placeholder_; }
    // The page while it is the writing area, else null.
    [[nodiscard]] FocusPageText* page() const { return page_; }
    [[nodiscard]] RecordingStrip* recordingStrip() const { return recording_; }
    [[nodiscard]] UnderstoodRow& understoodRow() const { return *understood_; }
    [[nodiscard]] PendingStrip& pendingStrip() const { return *pending_; }
    [[nodiscard]] ComposerFooter& footer() const { return *footer_; }
    [[nodiscard]] ComposerMessages& messages() const { return *messages_; }
    [[nodiscard]] MentionMenu& mentionMenu() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildHeader(QWidget& box);
    void follow();
    // What shows at once: the writing area, the recording strip, field
    // values, texts, enabled states, border, menu.
    void refresh();
    void evaluateSoon();
    void placeWritingArea();
    void makeField();
    void fitPlaceholder();
    void placeRecordingStrip();
    void refreshField();
    void refreshMenu();
    void placeMenu();
    void refreshUnderstood();
    void pressFocus();
    void submit();

    // The mention menu's rows for a draft, caret and dismissal over the
    // catalog as it stood: a keystroke stores several fields, and the rows
    // are worked out once for each new combination, not once per field.
    struct MentionReading {
        std::string draft;
        std::int64_t cursor = -1;
        std::optional<std::string> dismissed;
        std::uint64_t catalog = 0;
        bool shows = false;
        std::vector<MentionChoice> choices;
    };
    const MentionReading& mentionReading();

    AppModel& model_;
    Flags flags_;
    MentionReading mention_;
    std::uint64_t catalogGeneration_ = 1;
    bool evaluationQueued_ = false;
    std::size_t understoodReads_ = 0;

    PageLayout* pageLayout_;
    QWidget* column_;
    ComposerBox* box_;
    ModePicker* picker_;
    ComposerSymbolButton* focusButton_ = nullptr;
    QWidget* writingSlot_;
    QWidget* fieldArea_ = nullptr;
    CaptureField* field_ = nullptr;
    TextLabel* placeholder_ = nullptr;
    FocusPageText* page_ = nullptr;
    RecordingStrip* recording_ = nullptr;
    UnderstoodRow* understood_;
    PendingStrip* pending_;
    ComposerFooter* footer_;
    ComposerMessages* messages_;
    // A child of the window, so that it hangs over what lies below the box.
    QPointer<MentionMenu> menu_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
