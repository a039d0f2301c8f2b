#include "Vevu/screens/thought/ThoughtFooterLine.hpp"

#include "platform/time/DateFormat.hpp"

namespace vevu {

namespace {

// An edit within this long after the thought was sealed is part of making it.
constexpr double editedAfterMs = 60'000;

}  // namespace

std::string thoughtFooterLine(const Note& note, const time::Calendar& calendar) {
    std::string line = "Vevued ";
    line += time::formatStyles(note.createdAt, time::FormatStyle::mediumStyle, time::FormatStyle::shortStyle, calendar);
    if (note.source != NoteSource::web && note.source != NoteSource::mobile) {
        line += " from ";
        line += feedLabel(note.source);
    }
    if (note.updatedAt - note.sealedAt.value_or(note.createdAt) > editedAfterMs) line += " · edited";
    return line;
}

}  // namespace vevu
