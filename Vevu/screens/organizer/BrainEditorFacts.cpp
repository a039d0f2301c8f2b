/*
 * Turns what the model holds about a brain into the flags, texts and height the editor shows, and
 * turns what the user entered into the change to send. The functions keep no state, so the same
 * input gives the same result. The brain facts are worked out in order: shared, inbox and default
 * come first, and the sections, titles and buttons below are derived from them. One name trimming
 * serves both the test that disables saving and the name that is sent, so the two agree on what
 * counts as empty.
 */
#include "Vevu/screens/organizer/BrainEditorFacts.hpp"

#include <algorithm>

#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// ASCII only: a colour is "#" and hexadecimal digits.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

BrainEditorFacts brainEditorFacts(const BrainEditorSource& source) {
    namespace brain_text = brain_editor_text;
    const QString host = QString::fromStdString(source.webHost);
    BrainEditorFacts facts;
    const std::optional<Brain>& brain = source.brain;
    // A new brain has no value here, so all three flags come out false and no id is compared.
    facts.shared = brain && brain->sharedId;
    facts.inbox = brain && brain->id == source.inboxId;
    facts.isDefault = brain && brain->id == source.defaultBrainId;

    facts.nameHeader = brain ? brain_text::nameHeader : brain_text::newHeader;
    facts.sharedFooter =
        QStringLiteral("Shared brains stay with the people on them. Edit this one on ") + host + QStringLiteral(".");
    facts.showsParentPicker = !facts.inbox;

    facts.showsSharing = brain && !facts.inbox && source.signedIn;
    facts.sharingTitle = (facts.shared ? QStringLiteral("Sharing on ") : QStringLiteral("Share on ")) + host;
    facts.sharingHint = QStringLiteral("Opens ") + host + QStringLiteral(" in your browser");
    if (facts.shared) {
        facts.sharingFooter =
            QStringLiteral("Vevus in this brain are visible to everyone on it. Invite, remove, unshare or leave on ") +
            host + QStringLiteral(".");
    } else if (brain) {
        // The saved name, not the one being typed.
        facts.sharingFooter = QStringLiteral("Share ") + QString::fromStdString(brain->name) +
                              QStringLiteral(" with another Vevuer on ") + host + QStringLiteral(".");
    }

    // The inbox gets the section but not the removal: showsActions is true for it, showsRemove
    // false. A new or shared brain gets neither, since showsRemove builds on showsActions.
    facts.showsActions = brain && !facts.shared;
    facts.defaultTitle = facts.isDefault ? brain_text::isDefault : brain_text::makeDefault;
    facts.defaultEnabled = !facts.isDefault;
    facts.showsRemove = facts.showsActions && !facts.inbox;

    facts.cancelTitle = facts.shared ? QStringLiteral("Done") : QStringLiteral("Cancel");
    facts.canSave = !facts.shared;
    facts.height = facts.shared ? sharedBrainEditorHeight : brainEditorHeight;
    return facts;
}

std::string trimmedBrainName(const QString& name) { return text::trimSpacesAndLineEnds(name.toStdString()); }

// A name of spaces alone trims to nothing, so it disables saving just as an empty field does.
bool brainSaveDisabled(const QString& name, bool busy) { return busy || trimmedBrainName(name).empty(); }

BrainChange brainChange(const QString& name, const std::string& color, const std::optional<std::string>& emoji,
                        const std::optional<std::string>& parentId, bool inbox) {
    return BrainChange{
        .name = trimmedBrainName(name),
        .color = color,
        .emoji = emoji && !emoji->empty() ? emoji : std::nullopt,
        .parentId = inbox ? std::nullopt : parentId,
    };
}

bool sameColor(std::string_view a, std::string_view b) {
    // The lengths must match too, so "#fff" and "#ffffff" count as different colours; no short
    // form is expanded.
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace vevu
