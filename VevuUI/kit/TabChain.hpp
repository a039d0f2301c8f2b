// Puts the keyboard's Tab stops of a page in the order the page shows them.
// Qt walks widgets in the order they were made, so a row made after the
// page was built (a new todo due, a list reconciled) would otherwise come
// last, after every panel below it.
#pragma once

class QWidget;

namespace vevu {

// Chains the visible Tab stops inside `root`, top to bottom in its layouts'
// order, after `previous` (or first, when null), and returns the last stop
// chained (`previous` when none). A widget that takes Tab itself is one
// stop: Qt moves its own inner widgets with it. An embedded lazy list
// chains the rows it has made after its anchor.
QWidget* chainTabStopsInLayoutOrder(QWidget& root, QWidget* previous = nullptr);

}  // namespace vevu
