/*
 * Ties the document keys to their names, picks between the two places a vault configuration can
 * sit, and compares whole snapshots. The enum value of a key doubles as its index, so the
 * enumerators and kKeyNames must keep the same order; lookups in both directions rest on it. make
 * settles the configuration once by filling vault, while resolvedVault makes the same choice at
 * each call and changes nothing.
 */
#include "model/VaultSnapshot.hpp"

#include "model/RowFields.hpp"

namespace vevu {
namespace {

using Key = VaultSnapshot::CodingKeys;

// Indexed by the enum value: notes is the enumerator 4 and "notes" stands at index 4. Swapping two
// names here would still compile, but keyName and codingKey would then both pair those keys with
// the wrong names.
constexpr std::array<std::string_view, 25> kKeyNames = {"revision",
                                                        "updatedAt",
                                                        "vault",
                                                        "brains",
                                                        "notes",
                                                        "tags",
                                                        "todos",
                                                        "attachments",
                                                        "deletedAttachments",
                                                        "deletedNotes",
                                                        "deletedTodos",
                                                        "themes",
                                                        "settings",
                                                        "calendarAccounts",
                                                        "calendarEvents",
                                                        "mailAccounts",
                                                        "emails",
                                                        "people",
                                                        "deletedCalendarAccounts",
                                                        "deletedCalendarEvents",
                                                        "deletedMailAccounts",
                                                        "deletedMailMessages",
                                                        "deletedPeople",
                                                        "todoTemplates",
                                                        "deletedTodoTemplates"};

}  // namespace

// Same order as rowKeys, so one index serves both arrays. A position here is not the enum value,
// because four keys are skipped: calendarAccounts is at index 9 but has the value 13.
const std::array<Key, 21> VaultSnapshot::rowCodingKeys = {Key::brains,
                                                          Key::notes,
                                                          Key::tags,
                                                          Key::todos,
                                                          Key::attachments,
                                                          Key::deletedAttachments,
                                                          Key::deletedNotes,
                                                          Key::deletedTodos,
                                                          Key::themes,
                                                          Key::calendarAccounts,
                                                          Key::calendarEvents,
                                                          Key::mailAccounts,
                                                          Key::emails,
                                                          Key::people,
                                                          Key::deletedCalendarAccounts,
                                                          Key::deletedCalendarEvents,
                                                          Key::deletedMailAccounts,
                                                          Key::deletedMailMessages,
                                                          Key::deletedPeople,
                                                          Key::todoTemplates,
                                                          Key::deletedTodoTemplates};

const std::array<Key, 25> VaultSnapshot::allCodingKeys = [] {
    std::array<Key, 25> keys{};
    // The cast holds because no enumerator is given an explicit value, so they run from 0 to 24
    // without gaps.
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<Key>(i);
    return keys;
}();

std::string_view VaultSnapshot::keyName(CodingKeys key) noexcept {
    const auto index = static_cast<std::size_t>(key);
    // An enum variable can hold a number that is no enumerator; 25, for one, gives an empty name
    // instead of a read past the end of the table.
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view();
}

// Exact comparison is canonical equivalence here: no other spelling of these
// ASCII names is canonically equivalent to them.
std::optional<Key> VaultSnapshot::codingKey(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        // The reverse of keyName: "vault" matches at index 2, which is cast back to the key vault.
        // Case matters, so "Vault" gives nullopt.
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

VaultSnapshot VaultSnapshot::make(VaultSnapshot fields) {
    // Only an absent vault is filled. One already given stays even when settings.vault differs,
    // and settings.vault is left as it was, so both places may hold a configuration afterwards.
    if (!fields.vault) fields.vault = fields.settings.vault;
    return fields;
}

const std::optional<VaultConfigV2>& VaultSnapshot::resolvedVault() const noexcept {
    // The result refers to a member of this snapshot and is not a copy, so it must not be used
    // after the snapshot is gone, and a later change to that member shows through it. When both
    // are absent it is the empty settings.vault.
    return vault ? vault : settings.vault;
}

bool operator==(const VaultSnapshot& a, const VaultSnapshot& b) {
    using rowfields::same;
    // The vault field itself is compared, not resolvedVault: a snapshot with its configuration
    // only in settings.vault differs from the one make returns for it, though both resolve to the
    // same configuration. The raw lists count too, so two snapshots with equal typed notes are
    // unequal when one raw note carries an extra key. A field added to the struct needs its own
    // term here, or differences in it go unnoticed.
    return a.revision == b.revision && same(a.updatedAt, b.updatedAt) && same(a.vault, b.vault) &&
           same(a.brains, b.brains) && same(a.notes, b.notes) && same(a.tags, b.tags) && same(a.todos, b.todos) &&
           same(a.attachments, b.attachments) && same(a.deletedAttachments, b.deletedAttachments) &&
           same(a.deletedNotes, b.deletedNotes) && same(a.deletedTodos, b.deletedTodos) && a.themes == b.themes &&
           a.settings == b.settings && a.calendarAccounts == b.calendarAccounts &&
           a.calendarEvents == b.calendarEvents && a.mailAccounts == b.mailAccounts && a.emails == b.emails &&
           a.people == b.people && same(a.deletedCalendarAccounts, b.deletedCalendarAccounts) &&
           same(a.deletedCalendarEvents, b.deletedCalendarEvents) &&
           same(a.deletedMailAccounts, b.deletedMailAccounts) && same(a.deletedMailMessages, b.deletedMailMessages) &&
           same(a.deletedPeople, b.deletedPeople) && a.todoTemplates == b.todoTemplates &&
           same(a.deletedTodoTemplates, b.deletedTodoTemplates) && a.extras == b.extras && a.rawNotes == b.rawNotes &&
           a.rawTags == b.rawTags && a.rawTodos == b.rawTodos && a.rawAttachments == b.rawAttachments &&
           a.rawBrains == b.rawBrains;
}

}  // namespace vevu
