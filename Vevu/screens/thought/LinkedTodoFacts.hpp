// What a linked todo's row says and shows, worked out from the todo as the
// model holds it and the moment it is drawn: its status line, what its check
// reads and which mark it shows. Pure.
#pragma once

#include <QString>

#include <string>

#include "kit/CardClock.hpp"
#include "kit/DoneCheckGlyph.hpp"
#include "model/Todo.hpp"

namespace vevu::linked_todo {

[[nodiscard]] bool isDone(const Todo& todo);
[[nodiscard]] bool isProposed(const Todo& todo);
// Checking it off plays the done animation and holds the mark done until the
// model has answered: an open todo or a waiting await.
[[nodiscard]] bool completes(const Todo& todo);

struct StatusLine {
    std::string text;
    bool overdue = false;  // drawn in red
};

// "Done", "Suggested todo.", "Waiting", else the due label ("No date" without
// one), after "Overdue · " while the todo is overdue.
[[nodiscard]] StatusLine statusLine(const Todo& todo, const CardMoment& moment);

// What assistive technology reads for the check: "Reopen Buy milk" for a done
// todo, "Done: Buy milk" otherwise.
[[nodiscard]] QString checkLabel(const Todo& todo);

// Done while the todo is done or its completion is on its way, dashed while
// it is only proposed, else open.
[[nodiscard]] DoneCheckGlyph::Look checkLook(const Todo& todo, bool finishing);

}  // namespace vevu::linked_todo
