// One capture on its way into the vault: what it brings (CaptureInput for
// the build, IncomingCapture for a capture that arrives without the
// composer) and what building it produced (FiledCapture), which the caller
// applies once and drops. Also brings in the capture request and the
// engine's catalog, which the model's capture operations take and keep.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "engine/CaptureCatalog.hpp"
#include "model/Brain.hpp"
#include "model/IncomingAttachment.hpp"
#include "model/Note.hpp"
#include "model/NoteSource.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {

// The inputs of one build.
struct CaptureInput {
    std::string text = {};  // raw, inline syntax included
    NoteSource source = NoteSource::mobile;
    std::vector<IncomingAttachment> attachments = {};
    std::optional<std::string> externalId = std::nullopt;  // the capture's id at its source; none for typed captures
    std::optional<std::string> brainId = std::nullopt;     // the brain picked; ignored when no brain has this id
    std::optional<TipTapDoc> body = std::nullopt;          // the composer's formatted document, if any
    std::optional<double> createdAt = std::nullopt;        // ms since 1970; none for now
    std::optional<std::string> reminderChannel = std::nullopt;
};

// A capture from a local tool or the mailbox. `externalId` is also the key
// against filing it twice.
struct IncomingCapture {
    std::string text = {};
    std::string externalId = {};
    std::optional<double> createdAt = std::nullopt;
    NoteSource source = NoteSource::api;
    std::optional<std::string> defaultBrainId = std::nullopt;
    std::vector<IncomingAttachment> attachments = {};
    std::optional<std::string> reminderChannel = std::nullopt;
};

// Everything one capture produced.
struct FiledCapture {
    Note note;                          // the thought in the clear, as stored
    std::string storedNoteId;           // the sealed note's id (note.id)
    VaultSnapshot snapshot;             // the whole vault with every record of the capture
    std::vector<Brain> brains;          // the whole brain list after the capture's path was ensured
    std::vector<Tag> tags;              // the whole clear tag list after its tags were ensured
    std::vector<MentionPerson> people;  // every person as a mention, new ones included
    std::vector<Todo> awaits;           // the awaits it started, in the clear
};

}  // namespace vevu
