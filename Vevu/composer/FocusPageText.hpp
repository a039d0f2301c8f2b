// The page the composer writes a thought on when it fills a window: the
// format bar over a rich-text editor, with the editor's own mention list.
// Everything typed is mirrored into the model's capture draft at once (the
// rich document and its plain text, the caret at the end), which the rest
// of the composer reads.
//
// The page loads the model's draft when it is made: the rich draft when its
// plain text still equals the plain draft, else the plain draft's lines as
// paragraphs; then it takes the keyboard focus on the next turn. Afterwards
// it follows the model only when the model empties the draft after a
// capture (one empty paragraph), when the composer is asked for the focus,
// and for the placeholder while files are dragged over the composer.
//
// The editor's controller lives as long as the page; the composer makes a
// page each time it shows one. Main thread only.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {

class AppModel;
class MentionMenu;
class RichEditedDocument;
class RichFormatBar;
class RichLinkPrompt;
class RichTextController;
class RichTextView;
struct ComposerToken;

class FocusPageText : public QWidget {
public:
    static constexpr int spacing = 8;
    static constexpr std::string_view accessibleName = "Write a thought";

    explicit FocusPageText(AppModel& model, QWidget* parent = nullptr);
    ~FocusPageText() override;
    FocusPageText(const FocusPageText&) = delete;
    FocusPageText& operator=(const FocusPageText&) = delete;

    // The document the page opens for the model's drafts.
    [[nodiscard]] static TipTapDoc documentToLoad(const AppModel& model);
    // One empty paragraph: the page after a capture was filed.
    [[nodiscard]] static TipTapDoc emptyPage();
    // "No match. Vevuing creates #query." for an unmatched mention.
    [[nodiscard]] static std::string unmatchedText(const ComposerToken& token);

    [[nodiscard]] RichTextController& controller() const { return *controller_; }
    [[nodiscard]] RichTextView& view() const { return *view_; }
    [[nodiscard]] RichFormatBar& formatBar() const { return *bar_; }
    [[nodiscard]] MentionMenu& mentionMenu() const { return *menu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void mirror(const RichEditedDocument& edited);
    void followDraft(const std::string& draft);
    void followMention();
    void placeMention();

    AppModel& model_;
    RichTextController* controller_;
    RichFormatBar* bar_;
    RichTextView* view_;
    MentionMenu* menu_;
    RichLinkPrompt* linkPrompt_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
