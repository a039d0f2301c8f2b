// What the tag editor shows, derived from the tag and the typed name. A tag
// is stored under one normalised name (VaultWrites::tagName: «Big Ideas» is
// stored as «big-ideas»); the sheet decides from that stored form whether
// there is anything to save, and tells the user when it differs from what
// they typed, while the write itself receives the name as typed.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "model/Tag.hpp"

namespace vevu {

namespace tag_editor_text {
inline const QString newHeader = QStringLiteral("New tag");
inline const QString nameHeader = QStringLiteral("Name");
inline const QString namePrompt = QStringLiteral("ideas, links, a project…");
inline const QString nameFooter =
    QStringLiteral("A rename updates every vevu that already uses this tag. Nest up to three levels.");
inline const QString parentLabel = QStringLiteral("Nested under");
inline const QString topLevel = QStringLiteral("Top level");
inline const QString remove = QStringLiteral("Remove Tag…");
inline const QString confirmTitle = QStringLiteral("Remove this tag?");
inline const QString confirmMessage =
    QStringLiteral("It comes off every vevu and todo that has it. Tags nested in it move up a level.");
}  // namespace tag_editor_text

struct TagEditorFacts {
    bool shared = false;  // read-only: edited on the web
    QString nameHeader;   // "New tag", "Name"
    QString sharedFooter;
    bool showsRemove = false;
    QString cancelTitle;  // "Cancel", or "Done" when nothing can be saved
    bool canSave = false;
    int height = 0;  // of the sheet, in points
};

inline constexpr int tagEditorWidth = 420;
inline constexpr int tagEditorHeight = 340;
inline constexpr int sharedTagEditorHeight = 220;

// `tag`: as the editor was opened on it, none for a new tag.
[[nodiscard]] TagEditorFacts tagEditorFacts(const std::optional<Tag>& tag, const std::string& webHost);

struct TagNameFacts {
    std::string storedForm;  // what the tag will be stored as; empty for a blank name
    bool saveDisabled = true;
    QString footer;  // under the name
    bool footerIsFailure = false;
};

// The typed name's facts: saving waits for a stored form and for the save
// already running; the footer is the last failure, else "Saved as #x." when
// the stored form is not the name exactly as typed, else the rename note.
[[nodiscard]] TagNameFacts tagNameFacts(const QString& typed, const std::optional<QString>& failure, bool busy);

}  // namespace vevu
