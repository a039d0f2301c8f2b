/*
 * Shows one of three stacked pages, chosen from the model on each evaluation: a selected thought's
 * detail first, else the list, else the empty state. Changes of the followed fields arrive through
 * evaluateSoon, which queues evaluate; that reads the clock, gathers the facts through
 * RecentFacts, hands them to the page and then turns to it. User actions travel the other way: the
 * pages' callbacks only change the model or call it, and the page turns when the change comes
 * back.
 */
#include "Vevu/composer/RecentHomeScreen.hpp"

#include <QApplication>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Vevu/composer/RecentEmptyState.hpp"
#include "Vevu/composer/RecentFacts.hpp"
#include "Vevu/composer/RecentList.hpp"
#include "Vevu/composer/ThoughtDetail.hpp"
#include "catalog/RecentVevus.hpp"
#include "kit/CallSoon.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/KeyedList.hpp"

namespace vevu {

RecentHomeScreen::RecentHomeScreen(AppModel& model, CardClock clock, QWidget* parent)
    : QWidget(parent), model_(model), clock_(std::move(clock)), pages_(new QStackedLayout(this)) {
    list_ = new RecentList({.openWindow = [this] { model_.showMainWindow(); },
                            .open = [this](const std::string& id) { model_.selectNote(id); }},
                           this);
    empty_ = makeRecentEmptyState(this);
    detail_ = new ThoughtDetail({.back = [this] { model_.selectedNoteId.set(std::nullopt); },
                                 .play = [this](const std::string& id) { (void)model_.playAttachment(id); }},
                                this);
    // The first widget added becomes the stack's current one, which agrees with page_ starting as
    // Page::list.
    pages_->addWidget(list_);
    pages_->addWidget(empty_);
    pages_->addWidget(detail_);

    follow(model_.notes);
    follow(model_.recentLimit);
    follow(model_.selectedNoteId);
    follow(model_.brains);
    follow(model_.tags);
    follow(model_.mentionPeople);
    // The files of a thought and their labels.
    follow(model_.remoteSnapshot);
    follow(model_.dek);
    follow(model_.sharedBrains);
    follow(model_.filesOnDevice);
    follow(model_.filesLoading);
    evaluate();
}

RecentHomeScreen::~RecentHomeScreen() = default;

void RecentHomeScreen::evaluateSoon() {
    // Several changes in one turn, say of the notes and then of the tags, queue a single
    // evaluation.
    if (evaluationQueued_) return;
    evaluationQueued_ = true;
    callSoon(*this, [this] { evaluate(); });
}

void RecentHomeScreen::evaluate() {
    // Cleared before the model is read, so that a change made while this runs can queue another
    // evaluation.
    evaluationQueued_ = false;
    // Read once, so that all ages of this evaluation count from the same now.
    const CardMoment moment = clock_();
    if (const std::optional<Note> selected = model_.selectedNote()) {
        showDetail(*selected, moment);
        return;
    }
    const std::vector<Note> recent = RecentVevus::list(model_.notes.get(), model_.recentLimit.get());
    if (recent.empty()) {
        turnTo(Page::empty);
        return;
    }
    showList(recent, moment);
}

void RecentHomeScreen::showList(const std::vector<Note>& recent, const CardMoment& moment) {
    const std::vector<Brain>& brains = model_.brains.get();
    const std::vector<Tag>& tags = model_.tags.get();
    std::vector<RecentList::Entry> entries;
    entries.reserve(recent.size());
    for (const Note& note : recent) {
        RecentRowFacts facts;
        facts.title = RecentFacts::shownTitle(note);
        facts.age = RecentFacts::age(note, moment);
        facts.preview = RecentFacts::rowPreview(note);
        facts.brain = RecentFacts::brainOf(note, brains);
        const std::vector<Tag> noteTags = RecentFacts::tagsOf(note, tags);
        for (const Tag& tag : noteTags) facts.tagNames.push_back(tag.name);
        facts.attachmentsLabel = model_.attachmentsLabel(note.id);
        // Comes after the brain, the attachments label and the age because it repeats them, and
        // before facts is moved into the entries.
        facts.accessibleLabel =
            RecentFacts::rowAccessibleLabel(note, facts.brain, noteTags, facts.attachmentsLabel, facts.age);
        entries.emplace_back(note.id, std::move(facts));
    }
    // The rows must be up to date before the page turns, since turnTo looks up the row to focus.
    list_->setEntries(entries);
    turnTo(Page::list);
}

void RecentHomeScreen::showDetail(const Note& note, const CardMoment& moment) {
    ThoughtDetailFacts facts;
    facts.noteId = note.id;
    facts.title = RecentFacts::shownTitle(note);
    facts.datedLine = RecentFacts::datedLine(note, moment);
    facts.brain = RecentFacts::brainOf(note, model_.brains.get());
    facts.tags = RecentFacts::tagsOf(note, model_.tags.get());
    facts.people = RecentFacts::peopleOf(note, model_.mentionPeople.get());
    facts.text = RecentFacts::detailText(note);
    facts.files = model_.attachmentSummaries(note.id);
    detail_->setFacts(facts);
    lastDetailId_ = note.id;
    turnTo(Page::detail);
}

void RecentHomeScreen::turnTo(Page page) {
    page_ = page;
    QWidget* shown = page == Page::list ? static_cast<QWidget*>(list_) : page == Page::empty ? empty_ : detail_;
    // An evaluation that stays on the same page ends here, so turnTo leaves the focus alone.
    if (pages_->currentWidget() == shown) return;
    // The focus follows the user from page to page when it was on the page
    // that goes: onto the detail's back button, and back onto the row of
    // the thought that was open.
    QWidget* focused = QApplication::focusWidget();
    // Asked before the switch, because hiding a page takes the focus away from the widgets in it.
    const bool focusWasHere = focused != nullptr && isAncestorOf(focused);
    pages_->setCurrentWidget(shown);
    if (!focusWasHere) return;
    if (page == Page::detail) {
        detail_->backButton().setFocus(Qt::OtherFocusReason);
    } else if (page == Page::list && lastDetailId_) {
        // The thought may have left the list or lie beyond its limit; then there is no row, and
        // the focus stays where Qt has put it.
        if (RecentRow* row = list_->row(*lastDetailId_)) row->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace vevu
