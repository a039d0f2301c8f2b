// The 50,000-note vault of the stream benchmarks, made once per program:
// notes of a few paragraphs with titles in several scripts (a tenth
// accented), dated, edited and spread over three years; 40 brains in three
// levels (a shared one among them), 60 tags, 25 people; one note in 20
// archived, one in 50 a habit note, one in 30 pinned (some through the
// shared pin list); a fifth with attachments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RandomRows.hpp"
#include "model/StoredAttachment.hpp"
#include "planning/StreamFeed.hpp"
#include "tests/support/BrainFixtures.hpp"
#include "tests/support/NoteFixtures.hpp"

namespace vevu::bench::stream_vault {

// Generates one large set of notes, brains, tags, pins and attachments from a seeded random source
// and shares it read-only through theVault(). Maker fills brains and tags first, because each note
// picks its brain and tags from those lists. Attachments and shared pins then follow from the note
// just made, and the file sizes are worked out last from the finished attachment rows.
inline constexpr int kNotes = 50'000;
// One day in milliseconds, the unit of the note times below.
inline constexpr double kDay = 86'400'000.0;
// A constant instead of the system clock, so note ages do not depend on when the benchmark runs.
inline const double kNow = 1749650400000.0;  // 11 June 2025

inline const std::vector<std::string> kWords = {"meeting", "notes", "launch",  "garden", "budget",  "recipe", "travel",
                                                "review",  "ideas", "reading", "design", "invoice", "call",   "plan"};
inline const std::vector<std::string> kAccented = {"Caf\u00E9 with Zo\u00EB",     "R\u00E9sum\u00E9 draft",
                                                   "Cr\u00E8me br\u00FBl\u00E9e", "\u00C5ngstr\u00F6m units",
                                                   "M\u00FCnchen trip",           "\u00C9t\u00E9 plans"};

struct Vault {
    std::vector<StoredAttachment> attachments;
    std::vector<Note> notes;
    std::vector<Brain> brains;
    std::vector<Tag> tags;
    std::vector<std::string> pinnedNoteIds;
    FileSizes sizes;
};

class Maker {
public:
    Vault vault() {
        Vault v;
        v.brains.push_back(fixtures::brainNamed("brain-inbox", "Inbox"));
        // Thirteen chains of three, such as brain-3, brain-3-a and brain-3-a-x, make 39 brains;
        // with the inbox that is 40. Only brain-0 gets the share id.
        for (int i = 0; i < 13; ++i) {
            const std::string top = "brain-" + std::to_string(i);
            v.brains.push_back(fixtures::brainNamed(top, pick(kWords) + " " + std::to_string(i), std::nullopt,
                                                    i == 0 ? std::optional<std::string>("share-team") : std::nullopt));
            const std::string child = top + "-a";
            v.brains.push_back(fixtures::brainNamed(child, pick(kWords), top));
            v.brains.push_back(fixtures::brainNamed(child + "-x", pick(kWords), child));
        }
        // The first 20 tags stand alone and the other 40 refer back to them by i % 20, so tag-23
        // and tag-43 both point to tag-3.
        for (int i = 0; i < 60; ++i) {
            v.tags.push_back(Tag{"tag-" + std::to_string(i), pick(kWords),
                                 i >= 20 ? std::optional<std::string>("tag-" + std::to_string(i % 20)) : std::nullopt,
                                 std::nullopt, std::nullopt});
        }
        std::vector<StoredAttachment> attachments;
        for (int i = 0; i < kNotes; ++i) {
            v.notes.push_back(note(i, v));
            if (oneIn(5)) {
                for (std::size_t n = random_.between(1, 3); n > 0; --n) {
                    StoredAttachment row;
                    // The running count over all notes keeps these ids unique.
                    row.id = "att-" + std::to_string(attachments.size());
                    row.noteId = v.notes.back().id;
                    row.size = static_cast<std::int64_t>(random_.below(20'000'000));
                    attachments.push_back(row);
                }
            }
            const Note& made = v.notes.back();
            // The prefix matches brain-0, brain-0-a and brain-0-a-x but not brain-10, so only
            // notes in the shared brain's chain enter the list. That is 3 brains of 40, or about
            // 125 pins. This draw is separate from the note's own `pinned` flag.
            if (made.brainId.starts_with("brain-0") && oneIn(30)) v.pinnedNoteIds.push_back(made.id);
        }
        // Must come before the move below, which empties the local list.
        v.sizes = StreamFeed::fileSizes(attachments);
        v.attachments = std::move(attachments);
        return v;
    }

private:
    Note note(int index, const Vault& v) {
        Note n = fixtures::blankNote(random_.id("note-"));
        // The number belongs to the plain titles only, since + binds tighter than ?:. Accented
        // titles therefore repeat exactly across many notes.
        n.title = oneIn(10) ? pick(kAccented) : pick(kWords) + " " + pick(kWords) + " " + std::to_string(index % 97);
        if (oneIn(40)) n.title = "";
        std::vector<TipTapNode> paragraphs;
        // Starts from the final title, after it may have been blanked, and gains the same lines as
        // the body, so plainText agrees with both.
        std::string plain = n.title;
        for (int p = 0; p < 4; ++p) {
            std::string line;
            for (int w = 0; w < 12; ++w) line += pick(kWords) + " ";
            plain += "\n" + line;
            paragraphs.push_back(
                TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", line)}));
        }
        n.body = TipTapDoc("doc", std::move(paragraphs));
        n.plainText = std::move(plain);
        n.brainId = random_.pick(v.brains).id;
        // Zero to three picks with replacement, so a note can list the same tag twice.
        for (std::size_t t = random_.below(4); t > 0; --t) n.tagIds.push_back(random_.pick(v.tags).id);
        for (std::size_t p = random_.below(3); p > 0; --p) {
            n.personIds.push_back("person-" + std::to_string(random_.below(25)));
        }
        // Up to 999 whole days back plus a part of a day, so creation is less than 1,000 days
        // before kNow.
        n.createdAt = kNow - below(1000) * kDay - below(86'400'000);
        if (oneIn(4)) n.datedAt = n.createdAt + below(30) * kDay;
        // The offset is 0 to 99 whole days, so an edit never precedes creation; archivedAt copies
        // this value and must be set after it.
        n.updatedAt = n.createdAt + below(100) * kDay;
        if (oneIn(20)) n.archivedAt = n.updatedAt;
        if (oneIn(50)) n.habitId = "habit-" + std::to_string(random_.below(5));
        if (oneIn(30)) n.pinned = true;
        return n;
    }

    bool oneIn(std::size_t n) { return random_.oneIn(n); }
    const std::string& pick(const std::vector<std::string>& from) { return random_.pick(from); }
    double below(std::size_t n) { return static_cast<double>(random_.below(n)); }

    // One generator feeds every choice, so adding, removing or reordering a draw changes all the
    // rows made after it.
    bench::RandomRows random_;
};

// The first call builds all the notes, so make it before a timed loop starts.
inline const Vault& theVault() {
    static const Vault vault = Maker().vault();
    return vault;
}

}  // namespace vevu::bench::stream_vault
