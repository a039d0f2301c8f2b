/*
 * Derives what the tag sheet shows, with no widgets or stored state involved. tagEditorFacts is
 * fixed by the tag the sheet opens on, while tagNameFacts is worked out again from the text, the
 * last failure and the busy state.
 */
#include "Vevu/screens/organizer/TagEditorFacts.hpp"

#include "writes/TagWrites.hpp"

namespace vevu {

TagEditorFacts tagEditorFacts(const std::optional<Tag>& tag, const std::string& webHost) {
    TagEditorFacts facts;
    // Set first, because the remove, cancel, save and height facts below all depend on it.
    facts.shared = tag && tag->sharedId;
    facts.nameHeader = tag ? tag_editor_text::nameHeader : tag_editor_text::newHeader;
    facts.sharedFooter = QStringLiteral("This tag belongs to a shared brain. Edit it on ") +
                         QString::fromStdString(webHost) + QStringLiteral(".");
    facts.showsRemove = tag && !facts.shared;
    facts.cancelTitle = facts.shared ? QStringLiteral("Done") : QStringLiteral("Cancel");
    facts.canSave = !facts.shared;
    facts.height = facts.shared ? sharedTagEditorHeight : tagEditorHeight;
    return facts;
}

TagNameFacts tagNameFacts(const QString& typed, const std::optional<QString>& failure, bool busy) {
    TagNameFacts facts;
    const std::string name = typed.toStdString();
    facts.storedForm = VaultWrites::tagName(name);
    facts.saveDisabled = busy || facts.storedForm.empty();
    if (failure) {
        facts.footer = *failure;
        facts.footerIsFailure = true;
    } else if (!facts.storedForm.empty() && facts.storedForm != name) {
        // Typing "Big Ideas" gives "Saved as #big-ideas."; typing "big-ideas" matches its stored
        // form and keeps the usual note, as does a blank name.
        facts.footer = QStringLiteral("Saved as #") + QString::fromStdString(facts.storedForm) + QStringLiteral(".");
    } else {
        facts.footer = tag_editor_text::nameFooter;
    }
    return facts;
}

}  // namespace vevu
