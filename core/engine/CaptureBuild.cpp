// One capture request becomes the thought, its files, todos and awaits, each
// in the clear and sealed. The steps run in a fixed order; any failure ends
// the build with nothing returned.
#include <cmath>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureBuildSteps.hpp"
#include "engine/CaptureCatalog.hpp"
#include "engine/CaptureEngine.hpp"
#include "engine/CatalogSteps.hpp"
#include "model/RichText.hpp"
#include "model/VevuIds.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"
#include "storage/AttachmentPrep.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::CaptureEngine {

namespace {

using namespace detail;

// The files that go on, and the messages of those turned away.
AttachmentRules::IngestResult screenedFiles(const CaptureRequest& request) {
    // The attachments are prepared first, so the rules judge them in their prepared form.
    return AttachmentRules::ingest(AttachmentPrep::prepare(request.attachments), 0);
}

// The file names matter only for a capture without text, and `build` has by then refused one that
// has no accepted file either, so the list is not empty when it is used.
std::string thoughtTitle(const ParsedCapture& parsed, const AttachmentRules::IngestResult& files) {
    if (!parsed.text.empty()) return RichText::title(parsed.text);
    std::vector<std::string> names;
    names.reserve(files.accepted.size());
    for (const IncomingAttachment& file : files.accepted) names.push_back(file.filename);
    return AttachmentRules::titleFromFiles(names);
}

// A thought of several lines is dated only by a phrase on its first line;
// a day marker wins over any phrase.
std::optional<double> noteDate(const ParsedCapture& parsed, const std::optional<ParsedWhen>& phrase,
                               const CaptureFrame& frame) {
    if (parsed.datedAt) return parsed.datedAt;
    const std::string dateLine = thoughtDateText(parsed.text);
    if (dateLine == parsed.text) return phrase ? std::optional(phrase->at) : std::nullopt;
    const std::optional<ParsedWhen> linePhrase = WhenParser::parse(dateLine, frame.now, frame.hour, frame.calendar);
    return linePhrase ? std::optional(linePhrase->at) : std::nullopt;
}

Note makeNote(const CaptureFrame& frame, const ParsedCapture& parsed, std::string title,
              std::vector<std::string> tagIds, std::optional<double> datedAt) {
    const CaptureRequest& request = frame.request;
    // Can lie before `now` when the request is back-dated, whereas updatedAt is the time of the
    // build.
    const double createdAt = request.capturedAt(frame.now);
    return Note{
        .id = frame.noteId,
        .title = std::move(title),
        .body = RichText::plainToDoc(parsed.text),
        .plainText = parsed.text,
        .brainId = frame.brainId,
        .tagIds = std::move(tagIds),
        .personIds = frame.personIds,
        .source = request.source,
        .externalId = request.externalId,
        .eventId = request.eventId,
        .datedAt = datedAt,
        .pinned = false,
        .archivedAt = std::nullopt,
        .habitId = std::nullopt,
        .createdAt = createdAt,
        .updatedAt = frame.now,
        // Only a back-dated capture records when it was really sealed.
        .sealedAt = frame.now > createdAt ? std::optional(frame.now) : std::nullopt,
    };
}

// The todo's date: the phrase of the whole text, else the day marker at the
// reminder hour.
std::optional<double> todoDate(const ParsedCapture& parsed, const std::optional<ParsedWhen>& phrase,
                               const CaptureFrame& frame) {
    if (phrase) return phrase->at;
    if (parsed.datedAt) return dueOnDay(*parsed.datedAt, frame.hour, frame.calendar);
    return std::nullopt;
}

// Seals the accepted files in order, each under the note's id, so the note id must be fixed in the
// frame before this runs.
std::vector<StoredAttachment> sealedFiles(const AttachmentRules::IngestResult& files, const CaptureFrame& frame) {
    std::vector<StoredAttachment> sealed;
    sealed.reserve(files.accepted.size());
    for (const IncomingAttachment& file : files.accepted) {
        sealed.push_back(Seal::attachment(file, frame.noteId, frame.dek, frame.now));
    }
    return sealed;
}

std::vector<StoredTodo> sealTodos(const std::vector<Todo>& todos, const SymmetricKey& dek) {
    std::vector<StoredTodo> stored;
    stored.reserve(todos.size());
    for (const Todo& todo : todos) stored.push_back(Seal::todo(todo, dek));
    return stored;
}

}  // namespace

std::optional<std::string> resolveBrain(const std::optional<std::string>& path, const std::vector<Brain>& brains) {
    return MentionCatalog::brainId(path, brains);
}

CaptureRecords build(const CaptureRequest& request, const CaptureCatalog& catalog, const SymmetricKey& dek,
                     const std::optional<SnapshotSettings>& settings, double now, const time::Calendar& calendar) {
    // The parser and awaitLinesRead below must get the same answer, or the await lines used would
    // not match how the text was read.
    const bool laterAwaits = readsLaterAwaits(request.source);
    const CaptureReading reading = CaptureParser::read(request.raw, calendar, laterAwaits);
    const ParsedCapture& parsed = reading.whole;
    const int hour = request.defaultReminderHour.value_or(defaultHour);
    const std::optional<ParsedWhen> phrase = WhenParser::parse(parsed.text, now, hour, calendar);

    AttachmentRules::IngestResult files = screenedFiles(request);
    // With text present, refused files do not stop the capture and their messages come back as
    // warnings. With neither text nor an accepted file, the first refusal becomes the error, so
    // the user learns why the file was turned away.
    if (parsed.text.empty() && files.accepted.empty()) {
        throw CaptureError::empty(files.errors.empty() ? std::string("Nothing to vevu") : files.errors.front());
    }

    // Holds references to the request, calendar and key, so it must not outlive this call. The
    // people are left empty here and filled in below, before makeNote and thoughtTodos read them.
    CaptureFrame frame{request,
                       calendar,
                       dek,
                       now,
                       hour,
                       VevuIds::newId("note"),
                       filingBrainId(parsed.brainName, request.defaultBrainId, catalog.brains()),
                       {}};
    // The tags and people made here are laid over the catalog, which stays
    // as it is for the next capture.
    MentionCatalog::PathIndex tags(catalog.tags());
    // Has to run before tagIdsFor, which looks up the same names in `tags` and needs the tags made
    // here to be there.
    std::vector<Tag> newTags = MentionCatalog::makeTags(parsed.tagNames, tags, now);
    // One resolver serves both the thought and its await lines, so the people made for either come
    // out together from takeMade().
    PersonMentions::Resolver people(catalog.people(), dek, now);
    frame.personIds = people.resolve(parsed.personNames);

    Note note = makeNote(frame, parsed, thoughtTitle(parsed, files), tagIdsFor(parsed.tagNames, tags),
                         noteDate(parsed, phrase, frame));
    StoredNote stored = Seal::note(note, dek);
    std::vector<StoredAttachment> attachments = sealedFiles(files, frame);

    // A named local because ThoughtReading stores a reference to it. With a phrase, the text goes
    // on without the words of the date.
    const std::string bodyText = phrase ? phrase->remainder : parsed.text;
    ThoughtTodos todos = thoughtTodos(
        frame, ThoughtReading{parsed, reading.todoLines, phrase, bodyText, todoDate(parsed, phrase, frame)});
    std::optional<StoredTodo> storedTodo;
    if (todos.first) storedTodo = Seal::todo(*todos.first, dek);
    std::vector<Todo> awaits =
        lineAwaits(frame, reading.awaitLinesRead(laterAwaits), settings, todos.more.size(), people);

    // Sealing is finished before the return statement, which moves the clear values out; sealing
    // after such a move would read an emptied value.
    std::vector<StoredTag> storedTags = sealTags(newTags, dek);
    std::vector<StoredTodo> storedMoreTodos = sealTodos(todos.more, dek);
    std::vector<StoredTodo> storedAwaits = sealTodos(awaits, dek);
    // takeMade() gives up the resolver's people, so it must come after the last resolve, which
    // happens in lineAwaits.
    return CaptureRecords{
        .note = std::move(note),
        .stored = std::move(stored),
        .attachments = std::move(attachments),
        .todo = std::move(todos.first),
        .storedTodo = std::move(storedTodo),
        .moreTodos = std::move(todos.more),
        .storedMoreTodos = std::move(storedMoreTodos),
        .awaits = std::move(awaits),
        .storedAwaits = std::move(storedAwaits),
        .newTags = std::move(newTags),
        .storedTags = std::move(storedTags),
        .newPeople = std::move(people).takeMade(),
        .warnings = std::move(files.errors),
    };
}

// Serves a single capture from plain lists. The catalog is made without an earlier one, so no
// opened names are reused; for a series of captures, keep a catalog and call the other overload.
// The lists passed in stay unchanged, and the result carries them extended by what the capture
// made.
CapturedVevu build(const CaptureRequest& request, const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                   const SymmetricKey& dek, const std::vector<JSONValue>& people,
                   const std::optional<SnapshotSettings>& settings, double now, const time::Calendar& calendar) {
    const CaptureCatalog catalog(brains, tags, people, dek);
    CapturedVevu captured{build(request, catalog, dek, settings, now, calendar), {}, {}};
    captured.tags = joined(tags, captured.newTags);
    // Room for both parts up front, so the rows are not moved while they are added; the existing
    // people keep their places and the new ones follow.
    captured.people.reserve(people.size() + captured.newPeople.size());
    captured.people.insert(captured.people.end(), people.begin(), people.end());
    captured.people.insert(captured.people.end(), captured.newPeople.begin(), captured.newPeople.end());
    return captured;
}

}  // namespace vevu::CaptureEngine
