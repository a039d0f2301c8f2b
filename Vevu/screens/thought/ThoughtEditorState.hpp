// What the thought editor keeps of the thought being edited, and when it
// saves: the title as typed, the body as last loaded into the editor view,
// and two counters, `edits` (user edits the view reported) and `savedEdits`
// (the value of `edits` the stored body is known to hold).
//
// Saving:
//  - 1 s after the last change of the title or the body, and once 1 s after
//    the editor comes on screen;
//  - at once when the editor is pointed at another thought (the draft is
//    taken before the new thought loads, so it holds the old one's text)
//    and when it goes off screen.
// A draft carries the trimmed title when it differs from the stored one and
// the body when it differs from the stored one; nothing is saved when
// neither does, for a thought of a shared brain, or before a thought is
// loaded. Every save is handed to the model at once with its values, so it
// outlives the editor. Only a save the model reports as stored raises
// `savedEdits` (never lowers it), and only while the same thought is still
// loaded: a failed save leaves the edits unsaved, so the next save tries
// them again and no stored change is loaded over them meanwhile.
//
// The newest save of each thought is held until the model reports it
// stored. A thought loaded again while its save is still on its way, or
// after the model refused it, shows the held text as unsaved edits, so it
// is saved again and nothing typed is lost or typed over an older text.
// While a save of the thought is held, the next one carries the title and
// an edited body even when they equal the stored ones, so the newest save
// always holds everything typed, whichever of them is stored last.
//
// A stored change of the loaded thought (a sync, this editor's own save
// coming back, another screen) is adopted only while no body edit is
// unsaved: the title draft follows when the user has not retitled (its
// trimmed text equals the stored title, or the last shown one with no title
// change unsaved) and no save of the thought is on its way, and the body reloads unless the editor already
// shows it (so the caret stays). The model shows a save before it answers
// it, so the change is adopted again once the answer makes the edits saved.
//
// Loading a body is not an edit: `edits` moves only through userEdited(),
// which the owner calls from the editor view's edit report, and by one for
// a held save's text loaded into the view (not stored yet).
//
// Main thread only; no Qt.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/TipTapDoc.hpp"
#include "richtext/EditorBody.hpp"

namespace vevu {

class OneShotTimer;

class ThoughtEditorState {
public:
    static constexpr std::chrono::milliseconds savePause{1000};

    // The thought as the model holds it now.
    struct Stored {
        std::string title;
        TipTapDoc body;
        // A thought of the vault's own (not one of a shared brain's contents).
        bool own = true;
        // In a shared brain: read-only here.
        bool locked = false;
    };
    // None when the model holds no thought of that id.
    using Read = std::function<std::optional<Stored>(const std::string& noteId)>;

    // One save: the trimmed title and the body to store, each only when it
    // changed (a draft always carries one of them), and the edit count it
    // was taken at.
    struct DraftEdit {
        std::string id;
        std::optional<std::string> title;
        std::optional<TipTapDoc> body;
        std::int64_t edits = 0;

        friend bool operator==(const DraftEdit&, const DraftEdit&) = default;
    };
    // Starts the save and returns; `answered` follows on the main thread
    // with whether the model stored it. The save runs to its end without
    // the state.
    using Write = std::function<void(DraftEdit draft, std::function<void(bool stored)> answered)>;
    using Timers = std::function<std::unique_ptr<OneShotTimer>()>;

    // The editor view's text.
    struct BodyText {
        // Shows the document; no edit is reported for it.
        std::function<void(const TipTapDoc&)> load;
        // The document shown now.
        std::function<const TipTapDoc&()> document;
    };

    // The tag and person ids the stored text of a thought mentions.
    struct TypedLinks {
        std::string noteId;
        std::unordered_set<std::string> ids;
    };

    ThoughtEditorState(std::string noteId, Read read, Write write, BodyText body, Timers timers);
    ThoughtEditorState(const ThoughtEditorState&) = delete;
    ThoughtEditorState& operator=(const ThoughtEditorState&) = delete;
    ~ThoughtEditorState();

    [[nodiscard]] const std::string& noteId() const { return noteId_; }
    [[nodiscard]] const std::optional<std::string>& loadedId() const { return loadedId_; }
    [[nodiscard]] std::int64_t edits() const { return edits_; }
    [[nodiscard]] std::int64_t savedEdits() const { return savedEdits_; }
    [[nodiscard]] const std::string& titleDraft() const { return titleDraft_; }
    [[nodiscard]] const std::string& shownTitle() const { return shownTitle_; }
    [[nodiscard]] const std::optional<RichBody>& loadedBody() const { return loadedBody_; }
    [[nodiscard]] const std::optional<TypedLinks>& typedLinks() const { return typedLinks_; }
    void setTypedLinks(TypedLinks links) { typedLinks_ = std::move(links); }

    // The editor came on screen: loads the thought and starts the pause.
    void appear();
    // The editor went off screen: what is unsaved is handed to the model.
    void disappear();
    // Points the editor at another thought: the draft of the one shown is
    // handed to the model, then the new one is loaded (when the model holds
    // it; else nothing stays loaded).
    void switchTo(std::string noteId);
    // The model changed: loads the thought when it turned up, adopts a
    // stored change of the loaded one.
    void followModel();
    // Nothing more is saved for the thought loaded now (it is about to be
    // deleted).
    void forgetLoaded();

    // The user edited the body (the view's edit report).
    void userEdited();
    void editTitle(std::string title);

    // Told when the state changed the title draft on its own (an adopted
    // stored title), so the owner shows it.
    void onTitleAdopted(std::function<void()> adopted) { titleAdopted_ = std::move(adopted); }

    // What a save would carry now; none when nothing is to be saved.
    [[nodiscard]] std::optional<DraftEdit> draftEdit() const;
    // The newest save of the thought not yet reported stored (on its way or
    // refused); null when there is none.
    [[nodiscard]] const DraftEdit* heldDraft(const std::string& noteId) const;
    // The document that would be stored for what the editor shows now.
    [[nodiscard]] std::optional<TipTapDoc> editedBody() const;

private:
    void load();
    void loadBody(const Stored& stored);
    bool restoreHeld(const Stored& stored);
    void adopt(const Stored& stored);
    void adoptStored();
    void save(std::optional<DraftEdit> draft);
    struct Answered {
        std::string id;
        std::uint64_t serial = 0;
        std::int64_t edits = 0;
        std::int64_t titleEdits = 0;
    };
    void answered(const Answered& save, bool stored);
    void restartPause();
    void remember(const Stored& stored);

    std::string noteId_;
    Read read_;
    Write write_;
    BodyText body_;
    std::unique_ptr<OneShotTimer> pause_;
    std::function<void()> titleAdopted_;

    std::optional<std::string> loadedId_;
    std::int64_t edits_ = 0;
    std::int64_t savedEdits_ = 0;
    // The same two counters for the title: changes of the draft, and the
    // count a stored save (or the stored title adopted) is known to hold.
    std::int64_t titleEdits_ = 0;
    std::int64_t savedTitleEdits_ = 0;
    std::string titleDraft_;
    std::string shownTitle_;
    std::optional<RichBody> loadedBody_;
    std::optional<TypedLinks> typedLinks_;
    // The stored title and body last seen, so only their changes are adopted.
    std::optional<std::string> seenTitle_;
    std::optional<TipTapDoc> seenBody_;
    // Per thought, its newest save not yet reported stored, by the serial
    // number of its save.
    struct Held {
        DraftEdit draft;
        std::uint64_t serial = 0;
    };
    std::unordered_map<std::string, Held> held_;
    std::uint64_t saves_ = 0;
    // The held save the loaded body was restored from, and `edits` then:
    // once that save is stored, so is what was restored.
    struct Restored {
        std::uint64_t serial = 0;
        std::int64_t edits = 0;
        std::int64_t titleEdits = 0;
    };
    std::optional<Restored> restored_;
    // Answers check it: a state gone is never touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vevu
