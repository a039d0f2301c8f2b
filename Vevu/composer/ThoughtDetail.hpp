// The read-only page of one thought in the panel: the back button "Recent"
// (also Escape, the page's cancel action), then in a scrolling column the
// selectable title, the dated line (age, "dated" day, "pinned"), the chips
// of its brain, tags and people, the selectable text, and its files in a
// card, each with Play for a recording.
//
// The page is kept while a thought is open and shown anew with each change
// (setFacts): a model change updates it in place, so the keyboard focus and
// a text selection stay where they are.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/state/AttachmentSummary.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "model/Brain.hpp"
#include "model/Tag.hpp"

class QScrollArea;

namespace vevu {

class FlowLayout;
class IconTextButton;
class KeyedList;
class TextLabel;
class ThoughtDetailText;
class TokenChip;
class VevuCard;

// What the page shows, worked out by the home screen on each evaluation.
struct ThoughtDetailFacts {
    std::string noteId;
    std::string title;  // the shown title
    std::string datedLine;
    std::optional<Brain> brain;
    std::vector<Tag> tags;
    std::vector<MentionPerson> people;
    std::optional<std::string> text;
    std::vector<AttachmentSummary> files;
};

class ThoughtDetail : public QWidget {
public:
    struct Actions {
        std::function<void()> back;
        std::function<void(const std::string&)> play;  // an attachment's id
    };

    explicit ThoughtDetail(Actions actions, QWidget* parent = nullptr);

    void setFacts(const ThoughtDetailFacts& facts);
    [[nodiscard]] const std::string& noteId() const { return noteId_; }

    [[nodiscard]] IconTextButton& backButton() const { return *back_; }
    [[nodiscard]] const ThoughtDetailText& title() const { return *title_; }
    [[nodiscard]] const TextLabel& datedLine() const { return *dated_; }
    [[nodiscard]] const ThoughtDetailText& text() const { return *text_; }
    // The chips in order: the brain's, the tags', the people's.
    [[nodiscard]] std::vector<TokenChip*> chips() const;
    [[nodiscard]] const KeyedList& files() const { return *files_; }
    [[nodiscard]] bool showsFiles() const;

private:
    // Chips are made again only when the brain, tags or people change.
    void showChips(const ThoughtDetailFacts& facts);
    void showFiles(const std::vector<AttachmentSummary>& files);

    Actions actions_;
    std::string noteId_;
    std::optional<Brain> shownBrain_;
    std::vector<Tag> shownTags_;
    std::vector<MentionPerson> shownPeople_;
    bool chipsShown_ = false;

    IconTextButton* back_;
    QScrollArea* scroll_;
    ThoughtDetailText* title_;
    TextLabel* dated_;
    QWidget* chips_;
    FlowLayout* chipLayout_;
    ThoughtDetailText* text_;
    VevuCard* filesCard_;
    KeyedList* files_;
};

}  // namespace vevu
