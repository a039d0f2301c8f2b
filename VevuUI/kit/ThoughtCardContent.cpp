/*
 * Builds a new tree of widgets for each set of values instead of updating the old one. showValues
 * trims the search text, takes one moment from the clock, has makeBody and its helpers build a
 * detached body, and swaps that into frame_. The helpers make widgets without a parent and leave
 * it to the layouts to adopt them. They also fill Parts, the pointers behind the accessors, so a
 * reference from title() or chips() must not be kept across setValues.
 */
#include "kit/ThoughtCardContent.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "kit/FlowLayout.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/SearchHighlights.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoMetaLabel.hpp"
#include "kit/TokenChip.hpp"
#include "kit/Utf8Text.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// A label of the card with what the user searched for marked in it.
TextLabel* markedLabel(const QString& text, TextStyle style, ColorRole color,
                       const std::optional<std::string>& highlight) {
    // Has no parent yet; the caller must add it to a layout, which gives it one.
    auto* label = new TextLabel(text, style, color);
    if (highlight) label->setHighlights(searchHighlights(text, *highlight));
    return label;
}

QHBoxLayout* bareRow(QWidget* owner, int spacing) {
    // Passing the owner installs the layout on it, so widgets added later become the owner's
    // children.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

}  // namespace

ThoughtCardContent::ThoughtCardContent(ThoughtCardValues values, CardClock clock, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), clock_(std::move(clock)), frame_(new QVBoxLayout(this)) {
    frame_->setContentsMargins(0, 0, 0, 0);
    // Needs frame_, which the initializer list has made by now.
    showValues();
}

void ThoughtCardContent::setValues(ThoughtCardValues values) {
    values_ = std::move(values);
    showValues();
}

void ThoughtCardContent::showValues() {
    // Trimmed once in the stored values, so the title and the preview are marked for the same
    // text.
    if (values_.highlight) values_.highlight = text::trimSpacesAndLineEnds(*values_.highlight);
    Parts parts = makeBody(clock_());
    if (parts_.body) {
        // A chip of the old body may be running the click that led here: the
        // old body goes once that event is over.
        delete frame_->replaceWidget(parts_.body, parts.body);
        // Out of the layout, the old body is still a child of this card and would stay on screen
        // beside the new one until its deletion.
        parts_.body->hide();
        parts_.body->deleteLater();
    } else {
        frame_->addWidget(parts.body);
    }
    // From here the accessors lead to the new widgets; until now they led to the old body.
    parts_ = parts;
}

QString ThoughtCardContent::spokenLabel() const {
    // Reads the clock anew, so the date spoken can be later than the one on the card, which dates
    // from the last showValues.
    return toQString(accessibilityText(values_.note, values_.pinned, values_.brain, values_.tags, values_.people,
                                       values_.files, values_.todos, clock_()));
}

// Returns a body without a parent, which the caller must place. makeHeader fills in the title and
// pin, makeBottomRow the chips and date.
ThoughtCardContent::Parts ThoughtCardContent::makeBody(const CardMoment& moment) const {
    Parts parts;
    parts.body = new QWidget;
    auto* column = new QVBoxLayout(parts.body);
    column->setContentsMargins(0, 0, 0, 0);
    // A box layout skips hidden widgets together with their spacing, so a card with no preview and
    // no files has one gap of 8 between header and bottom row, not three.
    column->setSpacing(rowSpacing);
    column->addWidget(makeHeader(parts));

    const std::string preview = StreamFeed::preview(values_.note);
    parts.preview = markedLabel(toQString(preview), TextStyle::subheadline, ColorRole::secondary, values_.highlight);
    parts.preview->setLineLimit(previewLines);
    parts.preview->setVisible(!preview.empty());
    column->addWidget(parts.preview);

    parts.files = makeFiles();
    column->addWidget(parts.files);
    column->addWidget(makeBottomRow(parts, moment));
    return parts;
}

QWidget* ThoughtCardContent::makeHeader(Parts& parts) const {
    auto* header = new QWidget;
    auto* row = bareRow(header, rowSpacing);
    const QString title = values_.note.title.empty() ? QStringLiteral("Untitled") : toQString(values_.note.title);
    parts.title = markedLabel(title, TextStyle::headline, ColorRole::primary, values_.highlight);
    parts.pin = new SymbolView(QStringLiteral("pin.fill"), TextStyle::caption, ColorRole::amber, nullptr,
                               SymbolPlacement::onTextLine);
    // As tall as the title's first line, so the pin sits beside it.
    parts.pin->setFixedHeight(ceilToInt(QFontMetricsF(parts.title->textFont()).height()));
    parts.pin->setVisible(values_.pinned);
    // The stretch gives the title all the width the pin leaves, so a long title wraps instead of
    // pushing the pin out.
    row->addWidget(parts.title, 1, Qt::AlignTop);
    row->addWidget(parts.pin, 0, Qt::AlignTop);
    return header;
}

QWidget* ThoughtCardContent::makeFiles() const {
    auto* files = new QWidget;
    auto* row = bareRow(files, fileSpacing);
    for (const FileSummary& file : values_.files) {
        row->addWidget(
            new SymbolLabel(toQString(file.label), toQString(file.symbol), TextStyle::footnote, ColorRole::forest));
    }
    // Takes up the spare width, keeping the labels together at the leading edge.
    row->addStretch(1);
    files->setVisible(!values_.files.empty());
    return files;
}

QWidget* ThoughtCardContent::makeBottomRow(Parts& parts, const CardMoment& moment) const {
    auto* bottom = new QWidget;
    auto* row = bareRow(bottom, 0);
    parts.chips = makeChips(moment);
    parts.date = new TextLabel(toQString(when(values_.note, moment)), TextStyle::footnote, ColorRole::secondary);
    parts.date->setLineLimit(1);
    // Holds the date at the width of its text; the chips get the rest and wrap there.
    parts.date->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(parts.chips, 1, Qt::AlignBottom);
    // The row itself has no spacing, so this is the whole gap before the date.
    row->addSpacing(dateGap);
    row->addWidget(parts.date, 0, Qt::AlignBottom);
    return bottom;
}

QWidget* ThoughtCardContent::makeChips(const CardMoment& moment) const {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chipSpacing, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](std::unique_ptr<TokenChip> chip, StreamScope scope) {
        if (values_.open) {
            // The action owns copies of `open` and the scope. A click may call setValues, which
            // replaces values_.open while the function is still running; the copy keeps it alive.
            chip->setAction([open = values_.open, scope = std::move(scope)] { open(scope); });
        }
        // Released because adding it to the layout makes the chips widget its parent and owner.
        flow->addWidget(chip.release());
    };
    if (values_.brain) add(TokenChip::forBrain(*values_.brain, false), StreamScope::brain(values_.brain->id));
    for (const Tag& tag : values_.tags) add(TokenChip::forTag(toQString(tag.name), false), StreamScope::tag(tag.id));
    for (const CardPerson& person : values_.people) {
        add(TokenChip::forPerson(toQString(person.name), false), StreamScope::person(person.id));
    }
    if (values_.todos) {
        // A count may have no label to show at this moment's calendar; then nothing is added.
        if (const auto label = values_.todos->label(moment.calendar)) {
            flow->addWidget(new TodoMetaLabel(toQString(*label), QStringLiteral("circle")));
        }
    }
    return chips;
}

}  // namespace vevu
