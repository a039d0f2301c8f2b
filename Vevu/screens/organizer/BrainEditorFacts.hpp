// What the brain editor shows, derived from what the model holds: which
// sections are there, their texts, and what the buttons read. The sheet only
// renders these; the parent choices are derived apart (ParentChoices.hpp),
// and the name's own rules (saving disabled, the change sent) below.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "model/Brain.hpp"
#include "writes/BrainStyle.hpp"

namespace vevu {

namespace brain_editor_text {
inline const QString newHeader = QStringLiteral("New brain");
inline const QString nameHeader = QStringLiteral("Name");
inline const QString namePrompt = QStringLiteral("Work, Personal, a project…");
inline const QString nameFooter =
    QStringLiteral("Rename, color, and emoji apply everywhere this brain is used. Nest up to three levels.");
inline const QString colorHeader = QStringLiteral("Color");
inline const QString emojiHeader = QStringLiteral("Emoji");
inline const QString parentLabel = QStringLiteral("Nested under");
inline const QString topLevel = QStringLiteral("Top level");
inline const QString inboxAtRoot = QStringLiteral("Inbox stays at the root. It is the fallback brain.");
inline const QString isDefault = QStringLiteral("Default for new vevus");
inline const QString makeDefault = QStringLiteral("Make Default");
inline const QString remove = QStringLiteral("Remove Brain…");
inline const QString confirmTitle = QStringLiteral("Remove this brain?");
inline const QString confirmMessage =
    QStringLiteral("Its vevus and todos move to Inbox. Brains nested in it move up a level.");
inline const QString noMark = QStringLiteral("No emoji");
inline const QString noMarkCell = QStringLiteral("None");
}  // namespace brain_editor_text

// The model's side of the editor.
struct BrainEditorSource {
    std::optional<Brain> brain;  // as the editor was opened on it; none for a new brain
    std::string inboxId;         // the vault's inbox brain
    std::string defaultBrainId;  // the brain new vevus go to
    bool signedIn = false;       // an account is held
    std::string webHost;         // the host of the web app's origin
};

struct BrainEditorFacts {
    bool shared = false;  // read-only: edited on the web
    bool inbox = false;
    bool isDefault = false;

    QString nameHeader;             // "New brain", "Name"
    QString sharedFooter;           // under a shared brain's name
    bool showsParentPicker = true;  // not for the inbox, which stays at the root

    bool showsSharing = false;  // the link to the web app's sharing page
    QString sharingTitle;       // "Share on <host>", "Sharing on <host>"
    QString sharingHint;        // "Opens <host> in your browser"
    QString sharingFooter;

    bool showsActions = false;  // make default, remove
    QString defaultTitle;
    bool defaultEnabled = false;
    bool showsRemove = false;

    QString cancelTitle;  // "Cancel", or "Done" when nothing can be saved
    bool canSave = false;
    int height = 0;  // of the sheet, in points
};

inline constexpr int brainEditorWidth = 460;
inline constexpr int brainEditorHeight = 640;
inline constexpr int sharedBrainEditorHeight = 320;

[[nodiscard]] BrainEditorFacts brainEditorFacts(const BrainEditorSource& source);

// The name trimmed of spaces and line ends.
[[nodiscard]] std::string trimmedBrainName(const QString& name);
// Saving waits for a name and for the save already running.
[[nodiscard]] bool brainSaveDisabled(const QString& name, bool busy);

// What the editor sends: the trimmed name, the colour as chosen (a stored
// one untouched keeps its spelling), the mark (none or empty: no mark), and
// the parent, none for the inbox.
[[nodiscard]] BrainChange brainChange(const QString& name, const std::string& color,
                                      const std::optional<std::string>& emoji,
                                      const std::optional<std::string>& parentId, bool inbox);

// Whether a palette colour is the chosen one: compared without regard to
// case, so a stored "#2a9d8f" shows "#2A9D8F" chosen.
[[nodiscard]] bool sameColor(std::string_view a, std::string_view b);

}  // namespace vevu
