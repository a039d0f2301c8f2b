/*
 * Builds the composer's widgets once and from then on redraws them from the model. The constructor
 * lays out the box, follow() subscribes to the model's values, and a change leads to refresh(),
 * which rereads the model instead of tracking what changed, so running it twice does no harm. User
 * input goes the other way, through callbacks that call model actions, and returns as a change.
 * Reading the draft for the understood chips is put off to a queued evaluate(), and mention
 * choices are cached in mention_. The menu is reparented to the window, so it has to be placed,
 * hidden and deleted explicitly.
 */
#include "Vevu/composer/CaptureComposer.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/ComposerBox.hpp"
#include "Vevu/composer/ComposerButtons.hpp"
#include "Vevu/composer/ComposerFooter.hpp"
#include "Vevu/composer/ComposerMessages.hpp"
#include "Vevu/composer/ComposerTexts.hpp"
#include "Vevu/composer/FocusPageText.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/ModePicker.hpp"
#include "Vevu/composer/PageLayout.hpp"
#include "Vevu/composer/PendingStrip.hpp"
#include "Vevu/composer/RecordingStrip.hpp"
#include "Vevu/composer/UnderstoodRow.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/intake/DroppedFiles.hpp"
#include "Vevu/services/intake/Pasteboards.hpp"
#include "catalog/MentionCatalog.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {
namespace {

// Installs the vertical layout on the owner itself, which is what lets later code cast
// box_->layout() back to QVBoxLayout.
QVBoxLayout* stack(QWidget& owner, int spacing, int margin = 0) {
    auto* layout = new QVBoxLayout(&owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// Time comes from the model's runtime clock, so the chips and the drop time follow the same clock
// as the model.
double nowOf(const AppModel& model) { return model.runtime().clock().nowMillis(); }

}  // namespace

// The order of construction matters: the box needs its layout before buildHeader adds to it, and
// the parts that refresh() touches must exist before follow() subscribes.
CaptureComposer::CaptureComposer(AppModel& model, Flags flags, QWidget* parent)
    : QWidget(parent),
      model_(model),
      flags_(flags),
      pageLayout_(new PageLayout(flags.fillsWindow, this)),
      column_(new QWidget(this)),
      box_(new ComposerBox(column_)) {
    pageLayout_->addWidget(column_);
    QVBoxLayout* column = stack(*column_, columnSpacing);
    // On the focus page the box takes the spare height; otherwise it keeps its natural height and
    // the stretch added at the end of the column absorbs the rest.
    column->addWidget(box_, flags_.fillsWindow ? 1 : 0);
    messages_ = new ComposerMessages(column_);
    column->addWidget(messages_);
    if (!flags_.fillsWindow) column->addStretch(0);

    QVBoxLayout* rows = stack(*box_, ComposerBox::spacing, ComposerBox::padding);
    buildHeader(*box_);
    writingSlot_ = new QWidget(box_);
    stack(*writingSlot_, 0);
    rows->addWidget(writingSlot_, flags_.fillsWindow ? 1 : 0);

    // The chips hold no date of their own: picking a day or clearing it rewrites the draft's text,
    // and the row then follows the changed draft. Passing nullopt clears the date.
    const auto editDraft = [this](const std::optional<std::string>& iso) {
        model_.setCaptureDraft(CaptureParser::setDate(model_.captureDraft.get(), iso));
    };
    understood_ = new UnderstoodRow(
        [this, editDraft](double day) { editDraft(CaptureParser::isoDay(day, time::Calendar::current())); },
        [editDraft] { editDraft(std::nullopt); }, [this] { return nowOf(model_); }, time::Calendar::current(), box_);
    rows->addWidget(understood_);
    pending_ = new PendingStrip([this](const std::string& id) { model_.removePendingFile(id); }, box_);
    pending_->setAccessibleName(QStringLiteral("Files to attach"));
    rows->addWidget(pending_);
    footer_ = new ComposerFooter({
                                     .attach = [this] { async::spawn(model_.runtime(), model_.pickFiles()); },
                                     .record = [this] { async::spawn(model_.runtime(), model_.startRecording()); },
                                     .pause = [this] { model_.togglePauseRecording(); },
                                     .submit = [this] { submit(); },
                                 },
                                 box_);
    rows->addWidget(footer_);
    if (!flags_.fillsWindow) rows->addStretch(0);

    menu_ = new MentionMenu(model_, this);
    menu_->setFixedWidth(MentionMenu::composerWidth);
    menu_->hide();
    // The box can move or resize inside the composer without the composer itself doing so, for
    // instance when a message line appears; the filter keeps the menu attached in that case.
    box_->installEventFilter(this);
    setAcceptDrops(true);
    if (flags_.fillsWindow) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    if (flags_.fillsWindow) {
        // The page's editor takes Return for a line break; Ctrl+Return vevus.
        auto* vevu = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, nullptr, nullptr,
                                   Qt::WidgetWithChildrenShortcut);
        // Unlike the footer and the field, which call submit() directly, the shortcut asks the
        // model first, so Ctrl+Return does nothing while the capture cannot be submitted.
        connect(vevu, &QShortcut::activated, this, [this] {
            if (model_.canSubmitCapture()) submit();
        });
    }
    refreshUnderstood();
    follow();
    // refresh() leaves the pending strip alone, so its first files are set here; later ones arrive
    // through the pendingFiles observer.
    pending_->setFiles(model_.pendingFiles.get());
    refresh();
}

// The observers go first, so that no model change can call refresh() on a composer being torn
// down. If the window has already deleted the menu, the QPointer is null and the delete does
// nothing.
CaptureComposer::~CaptureComposer() {
    observations_.clear();
    delete menu_.data();  // it may live in the window, beyond this composer
}

// The box must already have the vertical layout from stack(), or the cast at the end is invalid.
// The header becomes row 0, which placeRecordingStrip relies on when it inserts at 1.
void CaptureComposer::buildHeader(QWidget& box) {
    auto* header = new QWidget(&box);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headerSpacing);
    picker_ = new ModePicker(
        [this](CaptureMode mode) {
            if (mode != model_.captureMode.get()) model_.captureMode.set(mode);
        },
        header);
    picker_->setAccessibleName(toQString(composer_texts::pickerAccessibleName));
    setPlainToolTip(*picker_, toQString(composer_texts::pickerHelp));
    row->addWidget(picker_);
    row->addStretch(1);
    if (flags_.canFocus || flags_.fillsWindow) {
        using namespace composer_texts;
        focusButton_ = flags_.fillsWindow
                           ? new ComposerSymbolButton(QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                                      ColorRole::secondary, header)
                           : new ComposerSymbolButton(QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                                      ColorRole::secondary, header);
        focusButton_->setName(toQString(flags_.fillsWindow ? exitFocusTitle : focusTitle),
                              toQString(flags_.fillsWindow ? exitFocusTitle : focusHelp));
        // pressFocus runs from the event loop, after the button has finished handling its click,
        // because it changes the window's focus state and not just this widget.
        connect(focusButton_, &QAbstractButton::clicked, this, [this] { callSoon(*this, [this] { pressFocus(); }); });
        row->addWidget(focusButton_);
    }
    static_cast<QVBoxLayout*>(box.layout())->addWidget(header);
}

// Sorts the model's values by the work a change needs: `now` redraws, `soon` also queues a new
// reading of the chips, `files` also refills the pending strip, and `catalog` also invalidates the
// cached mention choices. A new value that affects the chips or the mention choices must join the
// matching group, or they go stale.
void CaptureComposer::follow() {
    const auto now = [this](const auto&) { refresh(); };
    const auto soon = [this](const auto&) {
        refresh();
        evaluateSoon();
    };
    observations_.push_back(observeOnMain<std::string>(*this, model_.captureDraft, soon));
    observations_.push_back(observeOnMain<CaptureMode>(*this, model_.captureMode, soon));
    observations_.push_back(observeOnMain<bool>(*this, model_.isRecording, soon));
    observations_.push_back(observeOnMain<std::optional<RecordingClock>>(*this, model_.recordingClock, soon));
    observations_.push_back(observeOnMain<VaultSnapshot>(*this, model_.remoteSnapshot, soon));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model_.captureCursor, now));
    // The files' bytes are copied and compared only when the files change,
    // not on every keystroke's refresh.
    const auto files = [this](const std::vector<ComposerFile>& pending) {
        pending_->setFiles(pending);
        refresh();
    };
    observations_.push_back(observeOnMain<std::vector<ComposerFile>>(*this, model_.pendingFiles, files));
    observations_.push_back(observeOnMain<bool>(*this, model_.isBusy, now));
    observations_.push_back(observeOnMain<bool>(*this, model_.captureDropActive, now));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model_.captureFocusRequest, now));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model_.mentionSelection, now));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.composerMenuDismissed, now));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.notice, now));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.mailboxNotice, now));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.errorMessage, now));
    observations_.push_back(observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model_.dek, now));
    const auto catalog = [this](const auto&) {
        // Tags, brains and people are not part of the cache key themselves; the raised generation
        // stands for them, and must be raised before refresh() reads the cache.
        ++catalogGeneration_;
        refresh();
    };
    observations_.push_back(observeOnMain<std::vector<Tag>>(*this, model_.tags, catalog));
    observations_.push_back(observeOnMain<std::vector<Brain>>(*this, model_.brains, catalog));
    observations_.push_back(observeOnMain<std::vector<MentionPerson>>(*this, model_.mentionPeople, catalog));
    observations_.push_back(observeOnMain<std::vector<SharedBrainContents>>(*this, model_.sharedBrains, catalog));
}

MentionMenu& CaptureComposer::mentionMenu() const { return *menu_; }

// placeMenu puts the menu's top at box bottom - menu height + offset. If the box ends at 300 and
// heightFor gives 120, the offset is 126 and the top lands at 306, 6 below the box. On the focus
// page the offset is -52 whatever the number of choices, so the menu's lower edge sits 52 above
// the box's bottom.
int CaptureComposer::mentionMenuOffset(bool focusPage, std::size_t choices) {
    if (focusPage) return focusPageMenuOffset;
    if (choices == 0) return emptyMenuOffset;
    return MentionMenu::heightFor(choices) + menuGap;
}

bool CaptureComposer::writesOnPage() const {
    return flags_.fillsWindow && model_.captureMode.get() == CaptureMode::thought;
}

// The writing area and the recording strip are settled first, since the later steps fill whichever
// field and strip exist by then. The menu comes last and shares the mention reading already made
// for the field.
void CaptureComposer::refresh() {
    placeWritingArea();
    placeRecordingStrip();
    const bool recording = model_.isRecording.get();
    const bool hasFiles = !model_.pendingFiles->empty();
    picker_->setMode(model_.captureMode.get());
    // The mode is locked while a recording runs or files are pending.
    picker_->setEnabled(!recording && !hasFiles);
    box_->setBorder(ComposerBorder::of(model_.captureDropActive.get(), recording, !model_.captureDraft->empty()));
    refreshField();
    const std::optional<RecordingClock>& clock = model_.recordingClock.get();
    footer_->apply({
        .mode = model_.captureMode.get(),
        .focusPage = flags_.fillsWindow,
        .busy = model_.isBusy.get(),
        .recording = recording,
        .paused = clock && clock->isPaused,
        .canSubmit = model_.canSubmitCapture(),
    });
    messages_->setMessages(model_.notice.get(), model_.mailboxNotice.get(), model_.errorMessage.get());
    if (recording_ != nullptr && clock) recording_->setClock(*clock);
    refreshMenu();
}

// Hands the field a full set of values and callbacks on each refresh. On the rich-text page there
// is no field and no placeholder, so there is nothing to do.
void CaptureComposer::refreshField() {
    if (field_ == nullptr) return;
    const CaptureMode mode = model_.captureMode.get();
    CaptureField::Values values;
    values.text = toQString(model_.captureDraft.get());
    values.cursor = model_.captureCursor.get();
    const MentionReading& mention = mentionReading();
    // Enter goes to the menu only when there is a row to pick; with an empty menu showing, the key
    // keeps its usual meaning in the field.
    values.menuConsumesEnter = mention.shows && !mention.choices.empty();
    values.label = toQString(composer_texts::fieldLabel(mode));
    values.focusOnAppear = flags_.focusOnAppear || flags_.fillsWindow;
    values.returnVevus = !flags_.fillsWindow;
    values.focusRequest = model_.captureFocusRequest.get();
    values.onTextChange = [this](const QString& text, std::int64_t cursor) {
        model_.updateCaptureDraft(text.toStdString(), cursor);
    };
    values.onCursorChange = [this](std::int64_t cursor) {
        // A caret move goes through the same model action as typing, with the draft unchanged.
        model_.updateCaptureDraft(model_.captureDraft.get(), cursor);
    };
    values.onVevu = [this] { submit(); };
    values.onMoveMention = [this](int step) { model_.moveMentionSelection(step); };
    values.onPickMention = [this] { model_.pickSelectedMention(); };
    values.onPaste = [this](const QMimeData& pasted) { return model_.addPastedFiles(intake::pasteboardOf(pasted)); };
    values.onDrop = values.onPaste;
    values.onDrag = [this](bool active) { model_.captureDropActive.set(active); };
    field_->apply(std::move(values));

    const bool empty = model_.captureDraft->empty();
    if (empty) {
        const QString text = toQString(model_.captureDropActive.get() ? composer_texts::dropPlaceholder
                                                                      : composer_texts::placeholder(mode));
        // The text is compared first so that the placeholder is measured again only when its
        // wording changes. With a draft present the old wording may stay, since it is hidden and
        // gets corrected by the refresh that follows the draft becoming empty.
        if (placeholder_->text() != text) {
            placeholder_->setText(text);
            fitPlaceholder();
        }
    }
    placeholder_->setVisible(empty);
}

// Returns the cached reading while draft, caret, dismissal and catalog generation match, otherwise
// asks the model again. The first call misses because the cache starts at generation 0 and the
// composer at 1. The reference points at the one cached reading, which a later call may overwrite,
// so use it at once or copy from it.
const CaptureComposer::MentionReading& CaptureComposer::mentionReading() {
    const std::string& draft = model_.captureDraft.get();
    const std::int64_t cursor = model_.captureCursor.get();
    const std::optional<std::string>& dismissed = model_.composerMenuDismissed.get();
    if (mention_.cursor == cursor && mention_.catalog == catalogGeneration_ && mention_.draft == draft &&
        mention_.dismissed == dismissed) {
        return mention_;
    }
    mention_.draft = draft;
    mention_.cursor = cursor;
    mention_.dismissed = dismissed;
    mention_.catalog = catalogGeneration_;
    mention_.shows = model_.showsMentionMenu();
    // Choices are worked out only for a menu that shows; otherwise the list is emptied, so no rows
    // from an earlier reading remain.
    mention_.choices = mention_.shows ? model_.mentionChoices() : std::vector<MentionChoice>{};
    return mention_;
}

void CaptureComposer::refreshMenu() {
    if (!menu_) return;
    const MentionReading& mention = mentionReading();
    if (!mention.shows || writesOnPage()) {
        menu_->hide();
        return;
    }
    MentionMenu::Values values;
    values.choices = mention.choices;
    values.token = MentionCatalog::token(mention.draft, mention.cursor);
    values.selection = model_.mentionSelection.get();
    // placeMenu reads the number of choices and the height back from the menu, so the new values
    // go in first; it is shown only once in place, then raised above its siblings in the window.
    menu_->apply(std::move(values));
    placeMenu();
    menu_->show();
    menu_->raise();
}

void CaptureComposer::placeMenu() {
    if (!menu_) return;
    // The window holds the menu, so that nothing between clips it.
    QWidget* host = window();
    if (menu_->parentWidget() != host) {
        // setParent hides a widget, so the menu's state is saved and put back. isVisibleTo is
        // asked instead of isVisible, because the latter is false for a menu whose window is not
        // on screen yet.
        const bool shown = menu_->isVisibleTo(menu_->parentWidget());
        menu_->setParent(host);
        menu_->setVisible(shown);
    }
    // A box narrower than the menu's standard width narrows the menu too.
    const int width = std::min(MentionMenu::composerWidth, box_->width());
    if (menu_->width() != width) menu_->setFixedWidth(width);
    const int offset = mentionMenuOffset(flags_.fillsWindow, menu_->values().choices.size());
    // Both positions are in the host's coordinates, which works because the host is the window
    // that contains the box.
    const QPoint boxBottom = box_->mapTo(host, QPoint(0, box_->height()));
    menu_->move(boxBottom.x(), boxBottom.y() - menu_->height() + offset);
}

// The flag folds a burst into one reading: if draft, mode and snapshot change in the same turn,
// the first queues evaluate() and the other two return here.
void CaptureComposer::evaluateSoon() {
    if (evaluationQueued_) return;
    evaluationQueued_ = true;
    callSoon(*this, [this] { evaluate(); });
}

void CaptureComposer::evaluate() {
    // Cleared before the reading, so that a change arriving during it can queue another one.
    evaluationQueued_ = false;
    refreshUnderstood();
}

// Makes the writing area match the focus page and mode, swapping the widget only when the kind has
// changed.
void CaptureComposer::placeWritingArea() {
    const bool onPage = writesOnPage();
    // On the first run without a page both sides of the comparison are false, hence equal; the
    // check on fieldArea_ is what lets that run go on and build the field.
    if (onPage == (page_ != nullptr) && (onPage || fieldArea_ != nullptr)) return;
    QLayout& slot = *writingSlot_->layout();
    if (onPage) {
        if (fieldArea_ != nullptr) {
            fieldArea_->hide();
            fieldArea_->deleteLater();
            // The field and placeholder are children of the area and go with it, so the three
            // pointers are cleared together; refreshField and fitPlaceholder take null to mean
            // there is no field.
            fieldArea_ = nullptr;
            field_ = nullptr;
            placeholder_ = nullptr;
        }
        page_ = new FocusPageText(model_, writingSlot_);
        slot.addWidget(page_);
        return;
    }
    if (page_ != nullptr) {
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    makeField();
    slot.addWidget(fieldArea_);
}

void CaptureComposer::makeField() {
    fieldArea_ = new QWidget(writingSlot_);
    auto* layout = new QVBoxLayout(fieldArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    field_ = new CaptureField(fieldArea_);
    layout->addWidget(field_);
    if (flags_.fillsWindow) {
        fieldArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        fieldArea_->setFixedHeight(fieldHeight);
    }
    // The placeholder lies over the field outside the layout, so it is positioned by hand and
    // resized through the event filter. Clicks pass through it to the field, and it is hidden from
    // accessibility because the field carries its own label.
    placeholder_ = new TextLabel(QString(), TextStyle::body, ColorRole::tertiary, fieldArea_);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*placeholder_);
    placeholder_->move(placeholderOffset);
    placeholder_->raise();
    fieldArea_->installEventFilter(this);
    fitPlaceholder();
}

void CaptureComposer::fitPlaceholder() {
    if (placeholder_ == nullptr) return;
    // The left offset of 5 comes off the width, so an area 400 wide gives a label of 395; the
    // clamp keeps an area narrower than the offset from giving a negative width.
    const int width = std::max(0, fieldArea_->width() - placeholderOffset.x());
    placeholder_->resize(width, placeholder_->heightForWidth(width));
}

// Needs both the recording flag and a clock, since the strip is built from the clock's value. The
// two are separate model values, so the strip appears with whichever arrives second and goes when
// either ends. While it stays up this returns early, and refresh() passes the clock on.
void CaptureComposer::placeRecordingStrip() {
    const std::optional<RecordingClock>& clock = model_.recordingClock.get();
    const bool shows = model_.isRecording.get() && clock.has_value();
    if (shows == (recording_ != nullptr)) return;
    if (!shows) {
        recording_->hide();
        recording_->deleteLater();
        recording_ = nullptr;
        return;
    }
    recording_ = new RecordingStrip(*clock, RecordingMeter::of(model_), makePreciseOneShotTimer, box_);
    // Index 1 lies between the header at 0 and the writing slot.
    static_cast<QVBoxLayout*>(box_->layout())->insertWidget(1, recording_);
}

// Reads the draft against the clock and calendar as they are now, so a relative date is understood
// from the moment of the reading.
void CaptureComposer::refreshUnderstood() {
    ++understoodReads_;
    const VaultSnapshot& snapshot = model_.remoteSnapshot.get();
    understood_->setFacts(understood::read({
        .draft = model_.captureDraft.get(),
        .mode = model_.captureMode.get(),
        .settings = snapshot.settings,
        .now = nowOf(model_),
        .calendar = time::Calendar::current(),
    }));
}

void CaptureComposer::pressFocus() {
    if (!flags_.fillsWindow) {
        model_.setWindowNoteId(std::nullopt);
        model_.setWindowTodoId(std::nullopt);
    }
    model_.setWindowFocus(!model_.windowFocus.get());
    // The request is a counter, so that a repeated press is still a change: going from 3 to 4
    // notifies the observers where setting true twice would not.
    model_.captureFocusRequest.set(model_.captureFocusRequest.get() + 1);
}

// Starts the submission on the model's runtime; its outcome comes back through the observed
// values.
void CaptureComposer::submit() { async::spawn(model_.runtime(), model_.submitComposer()); }

// Once it is a child of the window, the menu no longer moves or hides with the composer, so both
// are done here by hand.
bool CaptureComposer::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange:
            if (menu_ && menu_->isVisibleTo(menu_->parentWidget())) placeMenu();
            break;
        case QEvent::Hide:
            if (menu_) menu_->hide();
            break;
        default: break;
    }
    const bool handled = QWidget::event(event);
    // Hiding the composer hid the menu, so showing it again asks the model whether the menu is
    // still due, after Qt has handled the show event.
    if (event->type() == QEvent::Show) refreshMenu();
    return handled;
}

// Only looks on: the watched widgets still get their events.
bool CaptureComposer::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == box_ && moved && menu_ && menu_->isVisibleTo(menu_->parentWidget())) placeMenu();
    if (watched == fieldArea_ && event->type() == QEvent::Resize) fitPlaceholder();
    return QWidget::eventFilter(watched, event);
}

void CaptureComposer::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without local files is not accepted here and leaves the drop highlight off.
    if (intake::localFiles(*event->mimeData()).empty()) return;
    event->acceptProposedAction();
    model_.captureDropActive.set(true);
}

void CaptureComposer::dragLeaveEvent(QDragLeaveEvent* event) {
    model_.captureDropActive.set(false);
    QWidget::dragLeaveEvent(event);
}

void CaptureComposer::dropEvent(QDropEvent* event) {
    // A drop ends the drag without a leave event, so the highlight is cleared here as well.
    model_.captureDropActive.set(false);
    // Taken before loading starts, so that handleDrop gets the time of the drop and not of the end
    // of loading.
    const double at = nowOf(model_);
    intake::loadDropped(*event->mimeData(), *this,
                        [this, at](FileIntake::Loaded loaded) { model_.handleDrop(std::move(loaded), at); });
    event->acceptProposedAction();
}

}  // namespace vevu
